; The player's installer: one user, no administrator rights, Chinese texts.
; The build defines VERSION (major.minor.patch), PUBLISHER, CLIENT_MUTEX, CLIENT_EXE,
; SHIPPED_FILES (an include whose macro installs the skins and notices), FILE_LIST (the
; name of the list of installed files), FILE_LIST_SOURCE (that list), ICON and OUTFILE
; (installer/CMakeLists.txt).
;
; It installs only into a folder of its own, and removes only what it installed: the
; list of installed files, written into the install folder, marks the folder as an
; install of Varnholt; an update removes the files of the older list before it writes
; its own, and the uninstaller removes exactly the files of the list, then the folders
; that are left empty.
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "${SHIPPED_FILES}"

!define PRODUCT "Varnholt"
!define EXE_NAME "varnholt.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
; The login window lives as long as the client; clients without the mark have it too.
!define LOGIN_WINDOW_CLASS "XMLWnd"
!define LOGIN_WINDOW_TEXT "Varnholt"
; The exit code when a running client stopped the installer (or the uninstaller).
!define EXIT_CLIENT_RUNNING 3
; The exit code when the folder asked for, and the folder Varnholt in it, hold other
; files than an install of Varnholt: nothing was installed.
!define EXIT_FOLDER_NOT_OWN 4
!define DEFAULT_FOLDER "$LOCALAPPDATA\Programs\${PRODUCT}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; The user's local programs folder, or where the installed version is (an update goes
; there); /D= asks for another. ChooseOwnFolder decides.
InstallDir "${DEFAULT_FOLDER}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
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
LangString FolderNotOwn ${LANG_SIMPCHINESE} "文件夹 $INSTDIR 中已有其他文件，不是 ${PRODUCT} 的安装文件夹。$\r$\n$\r$\n请为 ${PRODUCT} 选择一个空文件夹。"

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

; Reading the list of installed files. An entry is a file's path in the install folder,
; or a folder's, ending in a backslash; what is not plainly inside the folder (a drive,
; a leading slash, "..", wildcards) is never acted on, whoever wrote the list.
!macro DEFINE_LIST_READING prefix
; $R0: a line of the list -> the entry without its line break; $R1: 1 when it is safe.
Function ${prefix}CleanEntry
  trim:
  StrCpy $R2 $R0 1 -1
  ${If} $R2 == "$\r"
  ${OrIf} $R2 == "$\n"
    StrCpy $R0 $R0 -1
    Goto trim
  ${EndIf}
  StrCpy $R1 1
  StrCpy $R2 $R0 1
  ${If} $R0 == ""
  ${OrIf} $R2 == "\"
    StrCpy $R1 0
    Return
  ${EndIf}
  StrLen $R3 $R0
  StrCpy $R4 0
  ${DoWhile} $R4 < $R3
    StrCpy $R2 $R0 1 $R4
    ${If} $R2 == ":"
    ${OrIf} $R2 == "/"
    ${OrIf} $R2 == "*"
    ${OrIf} $R2 == "?"
      StrCpy $R1 0
    ${EndIf}
    StrCpy $R2 $R0 2 $R4
    ${If} $R2 == ".."
      StrCpy $R1 0
    ${EndIf}
    IntOp $R4 $R4 + 1
  ${Loop}
FunctionEnd

; Removes from $INSTDIR what the list at $R9 names: each file, and each folder if it is
; empty by then. The list itself stays for the caller.
Function ${prefix}RemoveListed
  ClearErrors
  FileOpen $R8 $R9 r
  IfErrors done
  next:
  ClearErrors
  FileRead $R8 $R0
  IfErrors close
  Call ${prefix}CleanEntry
  ${If} $R1 == 1
  ${AndIf} $R0 != "${FILE_LIST}"
    StrCpy $R2 $R0 1 -1
    ${If} $R2 == "\"
      StrCpy $R0 $R0 -1
      RMDir "$INSTDIR\$R0"
    ${Else}
      Delete "$INSTDIR\$R0"
    ${EndIf}
  ${EndIf}
  Goto next
  close:
  FileClose $R8
  done:
FunctionEnd
!macroend
!insertmacro DEFINE_LIST_READING ""
!insertmacro DEFINE_LIST_READING "un."

; $R1 = 1 when the folder $R9 is missing (it will be made), empty, or holds an install
; of Varnholt (its list of installed files).
Function IsOwnOrEmpty
  StrCpy $R1 1
  IfFileExists "$R9\${FILE_LIST}" done
  IfFileExists "$R9\*.*" folder
  IfFileExists "$R9" 0 done
  StrCpy $R1 0  ; a file of that name
  Goto done
  folder:
  FindFirst $R2 $R3 "$R9\*.*"
  entry:
  StrCmp $R3 "" close
  StrCmp $R3 "." next
  StrCmp $R3 ".." next
  StrCpy $R1 0
  Goto close
  next:
  FindNext $R2 $R3
  Goto entry
  close:
  FindClose $R2
  done:
FunctionEnd

; $INSTDIR becomes a folder of the installer's own: the default; the folder asked for
; when it is missing, empty or an install of Varnholt; else the folder Varnholt in it,
; on the same terms. Otherwise nothing is installed: a player's folder (C:\Games,
; the desktop) is never filled with the program's files, nor emptied by its uninstall.
Function ChooseOwnFolder
  strip:
  StrCpy $R0 $INSTDIR 1 -1
  ${If} $R0 == "\"
    StrCpy $INSTDIR $INSTDIR -1
    Goto strip
  ${EndIf}
  StrCmp $INSTDIR "${DEFAULT_FOLDER}" own
  StrCpy $R9 $INSTDIR
  Call IsOwnOrEmpty
  StrCmp $R1 1 own
  StrCpy $INSTDIR "$INSTDIR\${PRODUCT}"
  StrCpy $R9 $INSTDIR
  Call IsOwnOrEmpty
  StrCmp $R1 1 own
  MessageBox MB_OK|MB_ICONSTOP "$(FolderNotOwn)" /SD IDOK
  SetErrorLevel ${EXIT_FOLDER_NOT_OWN}
  Quit
  own:
FunctionEnd

Function .onInit
  Call WaitForClientToClose
  Call ChooseOwnFolder
FunctionEnd

Section "!$(ProgramSection)" SecProgram
  SectionIn RO
  ; Again: the client may have been started while the pages were shown.
  Call WaitForClientToClose
  ; An update: the older version's files go first, so that none the new one no longer
  ; ships stays. Its list stays until the new one replaces it: the folder stays marked.
  ${If} ${FileExists} "$INSTDIR\${FILE_LIST}"
    StrCpy $R9 "$INSTDIR\${FILE_LIST}"
    Call RemoveListed
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "/oname=${EXE_NAME}" "${CLIENT_EXE}"
  !insertmacro VARNHOLT_SHIPPED_FILES
  SetOutPath "$INSTDIR"
  File "/oname=${FILE_LIST}" "${FILE_LIST_SOURCE}"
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

; Only what the installer made: the files of its list, then its folders if they are
; empty (files the player put there stay, and so do their folders). The roaming
; application-data folder (the engine's profile, next to other programs' data) and the
; support folder with the log and the crash reports are the player's and stay.
Section "Uninstall"
  Call un.WaitForClientToClose
  StrCpy $R9 "$INSTDIR\${FILE_LIST}"
  Call un.RemoveListed
  Delete "$INSTDIR\${FILE_LIST}"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
