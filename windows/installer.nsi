; Vantory's installer for Windows, built on Linux with NSIS (makensis):
;   makensis -DVERSION=2.5.0 -DPUBLISHER=... -DEXE=path/vantory.exe -DICON=path/vantory.ico
;            -DOUTFILE=path/vantory-setup-x64.exe -DLICENSES=path installer.nsi
; where LICENSES is the folder holding LICENSE.txt, NOTICE.txt and licenses/*.txt.
; A per-user install that needs no administrator: the program goes to
; %LOCALAPPDATA%\Programs\Vantory, a shortcut to the Start menu and an entry to the user's
; installed-apps list. The uninstaller removes exactly those, and the folders the installer made
; for the program's folder (such as "My Apps\Vantory Test" above a folder typed in the
; installer) when they are empty; the user's settings (%APPDATA%\vantory) stay.

Unicode true
; A 64-bit installer: the program is 64-bit, and a 64-bit stub also runs where only 64-bit
; programs can.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vantory"

Name "Vantory"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Vantory"
BrandingText "Vantory ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIAddVersionKey ProductName "Vantory"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey FileDescription "Vantory ${VERSION} setup"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey LegalCopyright "${PUBLISHER}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; $0: the highest of the folders that installing into $INSTDIR has to make, "" when $INSTDIR
; exists already. Read before anything is written there.
Function FirstFolderToMake
  StrCpy $0 ""
  StrCpy $1 "$INSTDIR"
  loop:
    IfFileExists "$1\*.*" done
    StrCpy $0 "$1"
    ${GetParent} "$1" $2
    StrCmp $2 "" done
    StrCmp $2 "$1" done
    StrCpy $1 "$2"
    Goto loop
  done:
FunctionEnd

Section
  ; An install over an earlier one into the same folder keeps what that one made.
  ReadRegStr $3 HKCU "${UNINSTALL_KEY}" InstallLocation
  ReadRegStr $4 HKCU "${UNINSTALL_KEY}" MadeFolders
  StrCmp $3 "$INSTDIR" +3
  Call FirstFolderToMake
  StrCpy $4 "$0"
  SetOutPath "$INSTDIR"
  File "/oname=vantory.exe" "${EXE}"
  File "${LICENSES}/LICENSE.txt"
  File "${LICENSES}/NOTICE.txt"
  SetOutPath "$INSTDIR\licenses"
  File "${LICENSES}/licenses/*.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Vantory.lnk" "$INSTDIR\vantory.exe" "" "$INSTDIR\vantory.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayName "Vantory"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\vantory.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  ; The highest folder the installer made, for the uninstaller; none when the folder was there.
  WriteRegStr HKCU "${UNINSTALL_KEY}" MadeFolders "$4"
  WriteRegStr HKCU "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoRepair 1
  ; In KiB, as the installed-apps list reads it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

Section "Uninstall"
  ; An install by an installer that recorded nothing: its folder alone, as that one removed it.
  ClearErrors
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" MadeFolders
  IfErrors 0 +2
  StrCpy $0 "$INSTDIR"
  Delete "$INSTDIR\vantory.exe"
  Delete "$INSTDIR\uninstall.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\NOTICE.txt"
  Delete "$INSTDIR\licenses\Qt.txt"
  Delete "$INSTDIR\licenses\ICU.txt"
  Delete "$INSTDIR\licenses\nlohmann-json.txt"
  Delete "$INSTDIR\licenses\LGPL-3.txt"
  Delete "$INSTDIR\licenses\GPL-3.txt"
  RMDir "$INSTDIR\licenses"
  ; The folders the installer made, from $INSTDIR up to the highest of them, each only when
  ; empty: a file the user put there is not the uninstaller's to remove, and neither is a folder
  ; that was there before. A recorded folder that does not hold $INSTDIR names nothing to remove.
  StrCmp $0 "" removed
  StrLen $1 "$0"
  StrCpy $2 "$INSTDIR" $1
  StrCmp $2 "$0" 0 removed
  StrCpy $2 "$INSTDIR" 1 $1
  StrCmp $2 "" +2
  StrCmp $2 "\" 0 removed
  StrCpy $1 "$INSTDIR"
  remove:
    RMDir "$1"
    IfFileExists "$1\*.*" removed
    StrCmp $1 $0 removed
    ${un.GetParent} "$1" $1
    StrCmp $1 "" removed
    Goto remove
  removed:
  Delete "$SMPROGRAMS\Vantory.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
