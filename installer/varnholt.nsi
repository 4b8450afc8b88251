; The player's installer: one user, no administrator rights, Chinese texts.
; The build defines VERSION (major.minor.patch), PUBLISHER, CLIENT_MUTEX, CLIENT_EXE,
; SKIN_DIR, ICON and OUTFILE (installer/CMakeLists.txt).
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Varnholt"
!define EXE_NAME "varnholt.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The login window lives as long as the client; clients without the mark have it too.
!define LOGIN_WINDOW_CLASS "XMLWnd"
!define LOGIN_WINDOW_TEXT "Varnholt"
; The exit code when a running client stopped the installer (or the uninstaller).
!define EXIT_CLIENT_RUNNING 3

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; Always the program's own folder in the user's local programs folder: the uninstaller
; may then remove what it finds there of the program's.
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
AllowSkipFiles off
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE_NAME}"
!define MUI_FINISHPAGE_RUN_TEXT "$(RunClient)"
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "SimpChinese"

LangString ClientRunning ${LANG_SIMPCHINESE} "${PRODUCT} 正在运行。$\r$\n$\r$\n请先关闭 ${PRODUCT}，然后点击“重试”继续；点击“取消”退出。"
LangString ProgramSection ${LANG_SIMPCHINESE} "${PRODUCT} 客户端"
LangString DesktopShortcut ${LANG_SIMPCHINESE} "桌面快捷方式"
LangString RunClient ${LANG_SIMPCHINESE} "立即启动 ${PRODUCT}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "© ${PUBLISHER}"

; $0 is 1 while a client runs: its mark (a named mutex) is there, or its login window.
!macro DEFINE_CLIENT_CHECKS prefix
Function ${prefix}IsClientRunning
  StrCpy $0 0
  System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${CLIENT_MUTEX}") p .r1'
  ${If} $1 != 0
    System::Call 'kernel32::CloseHandle(p r1)'
    StrCpy $0 1
  ${EndIf}
  FindWindow $1 "${LOGIN_WINDOW_CLASS}" "${LOGIN_WINDOW_TEXT}"
  ${If} $1 != 0
    StrCpy $0 1
  ${EndIf}
FunctionEnd

; Asks the player to close a running client. Silent runs have no one to ask: they end
; at once with EXIT_CLIENT_RUNNING, before any file is touched.
Function ${prefix}WaitForClientToClose
  retry:
  Call ${prefix}IsClientRunning
  ${If} $0 == 1
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ClientRunning)" /SD IDCANCEL IDRETRY retry
    SetErrorLevel ${EXIT_CLIENT_RUNNING}
    Quit
  ${EndIf}
FunctionEnd
!macroend
!insertmacro DEFINE_CLIENT_CHECKS ""
!insertmacro DEFINE_CLIENT_CHECKS "un."

Function .onInit
  Call WaitForClientToClose
FunctionEnd

Section "!$(ProgramSection)" SecProgram
  SectionIn RO
  ; Again: the client may have been started while the pages were shown.
  Call WaitForClientToClose
  SetOutPath "$INSTDIR"
  ; An update replaces the skins as a whole, so no file of an older version stays.
  RMDir /r "$INSTDIR\skin"
  File "${CLIENT_EXE}"
  SetOutPath "$INSTDIR\skin"
  File /r "${SKIN_DIR}\*.*"
  RMDir /r "$INSTDIR\licenses"
  SetOutPath "$INSTDIR\licenses"
  File /r "${LICENSE_DIR}\*.*"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE_NAME}" "" "$INSTDIR\${EXE_NAME}" 0
  ; The desktop shortcut is made again below only if it is still wanted.
  Delete "$DESKTOP\${PRODUCT}.lnk"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE_NAME},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "$(DesktopShortcut)" SecDesktop
  SetOutPath "$INSTDIR"
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\${EXE_NAME}" "" "$INSTDIR\${EXE_NAME}" 0
SectionEnd

Function un.onInit
  Call un.WaitForClientToClose
FunctionEnd

; Only what the installer made. The roaming application-data folder (the engine's
; profile, next to other programs' data) and the support folder with the log and the
; crash reports are the player's and stay.
Section "Uninstall"
  Call un.WaitForClientToClose
  Delete "$INSTDIR\${EXE_NAME}"
  RMDir /r "$INSTDIR\skin"
  RMDir /r "$INSTDIR\licenses"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only if empty: files the player put there stay.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
