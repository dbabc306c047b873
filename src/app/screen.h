/*
 * Pairs the set of screens with an array for looping over them and a constexpr lookup of their
 * names.
 */
#pragma once

#include <array>
#include <string_view>

namespace vantory {

enum class Screen { MainMenu, FileScan, Settings, Help };

// A new screen must be added here by hand, size included, and to name().
inline constexpr std::array<Screen, 4> all_screens{Screen::MainMenu, Screen::FileScan,
                                                   Screen::Settings, Screen::Help};

constexpr std::string_view name(Screen screen) {
    switch (screen) {
    case Screen::MainMenu:
        return "MainMenu";
    case Screen::FileScan:
        return "FileScan";
    case Screen::Settings:
        return "Settings";
    case Screen::Help:
        return "Help";
    }
    return "MainMenu";
}

} // namespace vantory
