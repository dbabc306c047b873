; Vantory's installer for Windows, built on Linux with NSIS (makensis):
;   makensis -DVERSION=2.5.0 -DPUBLISHER=... -DEXE=path/vantory.exe -DICON=path/vantory.ico
;            -DOUTFILE=path/vantory-setup-x64.exe -DLICENSES=path installer.nsi
; where LICENSES is the folder holding LICENSE.txt, NOTICE.txt and licenses/*.txt.
; A per-user install that needs no administrator: the program goes to
; %LOCALAPPDATA%\Programs\Vantory, a shortcut to the Start menu and an entry to the user's
; installed-apps list. The uninstaller removes exactly those; the user's settings
; (%APPDATA%\vantory) stay.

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

Section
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
  WriteRegStr HKCU "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoRepair 1
  ; In KiB, as the installed-apps list reads it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

Section "Uninstall"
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
  ; Only when empty: a file the user put there is not the uninstaller's to remove.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Vantory.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
