; The player's installer: one user, no administrator rights, Chinese texts.
; The build defines VERSION (major.minor.patch), PUBLISHER, CLIENT_MUTEX, CLIENT_EXE,
; SHIPPED_FILES (an include whose macros install the skins and notices and name each
; entry of the list), FILE_LIST (the name of the list of installed files),
; FILE_LIST_SOURCE (that list), FILE_LIST_SHA256 (its SHA-256), ICON and OUTFILE
; (installer/CMakeLists.txt).
;
; It installs only into a folder of its own, and removes only what it installed: the
; list of installed files, written into the install folder, marks the folder as an
; install of Varnholt, and the installed-apps entry keeps the list's SHA-256. An update
; removes the files of the older list, once the list's SHA-256 is the one the entry
; keeps, before it writes its own; the uninstaller removes the files of the list it was
; built with, then the folders that are left empty. Neither goes through a link: nothing
; is written or removed where the program's folder, or a folder or file on the way from
; it, is a junction or a symbolic link.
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
; The exit code when the install to update has no list of installed files, or one that
; the installed-apps entry does not prove: nothing was changed.
!define EXIT_LIST_NOT_OWN 5
; The exit code when a file or folder of the program is a link, or lies behind one:
; nothing was changed.
!define EXIT_LINK_IN_FOLDER 6
; The installed-apps entry's value with the SHA-256 of the list of installed files.
!define LIST_SHA256_VALUE "FileListSha256"
; A list longer than this is none of the installer's.
!define FILE_LIST_MAX_BYTES 65536
; The characters of an entry of the list: a name's (installer/CMakeLists.txt) and the
; backslash between a folder and its files.
!define ENTRY_CHARS "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._@-\"
; The access list of the program's folder and its own folders (SDDL, the user's SID
; between the two halves): full control for the user, SYSTEM and the Administrators,
; inherited by what is made in them, and none of the parent's entries (C:\Games may
; let every user of the machine change what it holds).
!define FOLDER_ACCESS_HEAD "D:P(A;OICI;FA;;;"
!define FOLDER_ACCESS_TAIL ")(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)"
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
LangString ListMissing ${LANG_SIMPCHINESE} "$INSTDIR 中安装的 ${PRODUCT} 缺少文件清单 ${FILE_LIST}，无法安全更新，未做任何更改。$\r$\n$\r$\n请先卸载 ${PRODUCT}（设置 → 应用），再重新安装。"
LangString ListNotOwn ${LANG_SIMPCHINESE} "$INSTDIR 中的文件清单 ${FILE_LIST} 已损坏，或不是 ${PRODUCT} 安装程序写入的，无法安全更新，未做任何更改。$\r$\n$\r$\n请先卸载 ${PRODUCT}（设置 → 应用），再重新安装。"
LangString LinkNotRemoved ${LANG_SIMPCHINESE} "未删除：$INSTDIR\$R0 是链接，或位于链接之后"
LangString AccessNotSet ${LANG_SIMPCHINESE} "无法为 $R9 设置访问权限"
LangString LinkInFolder ${LANG_SIMPCHINESE} "$INSTDIR\$R0 是指向其他位置的链接，或位于链接之后。安装程序不会通过链接写入或删除文件，未做任何更改。$\r$\n$\r$\n请删除该链接后重试。"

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
; or a folder's, ending in a backslash, made of names of plain characters; what is not
; plainly inside the folder (a drive, a leading backslash, "..", a name ending in a dot,
; wildcards, another name of a file such as its short one) is never acted on.
!macro ENTRY_REFUSE_IF_FOUND part
  System::Call 'shlwapi::StrStrW(w R0, w "${part}") p .r0'
  ${If} $0 P<> 0
    StrCpy $R1 0
  ${EndIf}
!macroend
; $R0: a line of the list -> the entry without its line break; $R1: 1 when it is one.
Function CleanEntry
  Push $0
  trim:
  StrCpy $0 $R0 1 -1
  ${If} $0 == "$\r"
  ${OrIf} $0 == "$\n"
    StrCpy $R0 $R0 -1
    Goto trim
  ${EndIf}
  StrCpy $R1 0
  StrLen $0 $R0
  System::Call 'shlwapi::StrSpnW(w R0, w "${ENTRY_CHARS}") i .R1'
  ${If} $R1 <> $0
  ${OrIf} $0 = 0
    StrCpy $R1 0
  ${Else}
    StrCpy $R1 1
    StrCpy $0 $R0 1
    ${If} $0 == "\"
      StrCpy $R1 0
    ${EndIf}
    StrCpy $0 $R0 1 -1
    ${If} $0 == "."
      StrCpy $R1 0
    ${EndIf}
    ; No "..", no name ending in a dot before a backslash, no empty name.
    !insertmacro ENTRY_REFUSE_IF_FOUND ".."
    !insertmacro ENTRY_REFUSE_IF_FOUND ".\"
    !insertmacro ENTRY_REFUSE_IF_FOUND "\\"
  ${EndIf}
  Pop $0
FunctionEnd

; Looking at the program's folder without going through a link, and removing from it.
!macro DEFINE_OWN_PATHS prefix
; $0: a path -> $2: its attributes (-1 when it is missing); $1: its final path, every
; link on the way followed ("" when it cannot be opened).
Function ${prefix}FinalPath
  Push $3
  Push $4
  StrCpy $1 ""
  System::Call 'kernel32::GetFileAttributesW(w r0) i .r2'
  ${If} $2 <> -1
    ; FILE_READ_ATTRIBUTES, any sharing, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS (folders).
    System::Call 'kernel32::CreateFileW(w r0, i 0x80, i 7, p 0, i 3, i 0x02000000, p 0) p .r3'
    ${If} $3 P<> -1
      System::Call 'kernel32::GetFinalPathNameByHandleW(p r3, w .r1, i ${NSIS_MAX_STRLEN}, i 0) i .r4'
      ${If} $4 = 0
      ${OrIf} $4 >= ${NSIS_MAX_STRLEN}
        StrCpy $1 ""
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p r3)'
    ${EndIf}
  ${EndIf}
  Pop $4
  Pop $3
FunctionEnd

; $R0: an entry -> $R1: 1 when no folder or file on the way from $INSTDIR to it, the
; program's folder itself included, is a link: each that is there is marked as no
; reparse point, and has the final path of its own name in the program's folder
; (under Wine a Unix link to a file has no mark, and shows only so).
Function ${prefix}IsOwnPath
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $R1 0
  StrCpy $0 $INSTDIR
  Call ${prefix}FinalPath
  IntOp $4 $2 & 0x400  ; FILE_ATTRIBUTE_REPARSE_POINT
  ${If} $2 = -1
    StrCpy $R1 1  ; nothing there yet
    Goto done
  ${ElseIf} $4 <> 0
  ${OrIf} $1 == ""
    Goto done
  ${EndIf}
  StrCpy $3 $1
  ; The entry without a folder's last backslash, then each of its folders and itself.
  StrCpy $5 $R0
  StrCpy $6 $5 1 -1
  ${If} $6 == "\"
    StrCpy $5 $5 -1
  ${EndIf}
  StrLen $4 $5
  StrCpy $6 0
  next:
  IntOp $6 $6 + 1
  ${If} $6 > $4
    StrCpy $R1 1
    Goto done
  ${EndIf}
  StrCpy $0 $5 1 $6
  ${If} $0 != "\"
  ${AndIf} $6 < $4
    Goto next
  ${EndIf}
  StrCpy $0 $5 $6
  StrCpy $1 "$3\$0"
  Push $1
  StrCpy $0 "$INSTDIR\$0"
  Call ${prefix}FinalPath
  Pop $0
  ${If} $2 = -1
    StrCpy $R1 1  ; neither it nor what lies in it is there
    Goto done
  ${EndIf}
  IntOp $2 $2 & 0x400
  ${If} $2 <> 0
  ${OrIf} $1 != $0
    Goto done
  ${EndIf}
  Goto next
  done:
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Removes the entry $R0 from $INSTDIR: a file, or a folder if it is empty; nothing
; that lies behind a link, nor the link.
Function ${prefix}RemoveEntry
  Push $R1
  Push $0
  Call ${prefix}IsOwnPath
  ${If} $R1 == 1
    StrCpy $0 $R0 1 -1
    ${If} $0 == "\"
      RMDir "$INSTDIR\$R0"
    ${Else}
      Delete "$INSTDIR\$R0"
    ${EndIf}
  ${Else}
    DetailPrint "$(LinkNotRemoved)"
  ${EndIf}
  Pop $0
  Pop $R1
FunctionEnd
!macroend
!insertmacro DEFINE_OWN_PATHS ""
!insertmacro DEFINE_OWN_PATHS "un."

; Removes from $INSTDIR what the list at $R9 names: each file, and each folder if it is
; empty by then; never the list itself, which stays for the caller.
Function RemoveListed
  ClearErrors
  FileOpen $R8 $R9 r
  IfErrors done
  next:
  ClearErrors
  FileRead $R8 $R0
  IfErrors close
  Call CleanEntry
  ${If} $R1 == 1
  ${AndIf} $R0 != "${FILE_LIST}"
    Call RemoveEntry
  ${EndIf}
  Goto next
  close:
  FileClose $R8
  done:
FunctionEnd

; $R9: a file -> $R1: the SHA-256 of its bytes, in lowercase hex; "" when it cannot be
; read or is longer than any list of the installer's.
Function FileSha256
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  StrCpy $R1 ""
  ; GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING.
  System::Call 'kernel32::CreateFileW(w R9, i 0x80000000, i 1, p 0, i 3, i 0, p 0) p .r0'
  ${If} $0 P= -1
    Goto done
  ${EndIf}
  IntOp $2 ${FILE_LIST_MAX_BYTES} + 1
  System::Alloc $2
  Pop $1
  System::Call 'kernel32::ReadFile(p r0, p r1, i r2, *i .r3, p 0) i .r4'
  System::Call 'kernel32::CloseHandle(p r0)'
  ${If} $4 = 0
  ${OrIf} $3 > ${FILE_LIST_MAX_BYTES}
    System::Free $1
    Goto done
  ${EndIf}
  System::Call 'bcrypt::BCryptOpenAlgorithmProvider(*p .r5, w "SHA256", p 0, i 0) i .r4'
  ${If} $4 = 0
    System::Call 'bcrypt::BCryptCreateHash(p r5, *p .r6, p 0, i 0, p 0, i 0, i 0) i .r4'
    ${If} $4 = 0
      System::Call 'bcrypt::BCryptHashData(p r6, p r1, i r3, i 0) i .r4'
      ${If} $4 = 0
        ; The digest into the start of the buffer, then byte by byte into hex.
        System::Call 'bcrypt::BCryptFinishHash(p r6, p r1, i 32, i 0) i .r4'
        ${If} $4 = 0
          ${For} $2 0 31
            IntPtrOp $7 $1 + $2
            System::Call '*$7(&i1 .r3)'
            IntOp $3 $3 & 0xFF
            IntFmt $3 "%02x" $3
            StrCpy $R1 "$R1$3"
          ${Next}
        ${EndIf}
      ${EndIf}
      System::Call 'bcrypt::BCryptDestroyHash(p r6)'
    ${EndIf}
    System::Call 'bcrypt::BCryptCloseAlgorithmProvider(p r5, i 0)'
  ${EndIf}
  System::Free $1
  done:
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Gives the folder $R9 the program folder's access list (FOLDER_ACCESS_HEAD). What is
; made in it afterwards inherits the list; what it holds already keeps its own (the
; list is set on the folder alone, so no walk through its content can follow a link).
Function ProtectFolder
  Push $0
  Push $1
  Push $2
  Push $3
  ; The user's SID from the process's token (TOKEN_QUERY, TokenUser).
  StrCpy $3 ""
  System::Call 'kernel32::GetCurrentProcess() p .r0'
  System::Call 'advapi32::OpenProcessToken(p r0, i 8, *p .r1) i .r2'
  ${If} $2 <> 0
    System::Alloc 1024
    Pop $0
    System::Call 'advapi32::GetTokenInformation(p r1, i 1, p r0, i 1024, *i 0) i .r2'
    ${If} $2 <> 0
      System::Call '*$0(p .r2)'
      System::Call 'advapi32::ConvertSidToStringSidW(p r2, *p .r2) i .r3'
      ${If} $3 <> 0
        System::Call 'kernel32::lstrcpynW(w .r3, p r2, i ${NSIS_MAX_STRLEN})'
        System::Call 'kernel32::LocalFree(p r2)'
      ${Else}
        StrCpy $3 ""
      ${EndIf}
    ${EndIf}
    System::Free $0
    System::Call 'kernel32::CloseHandle(p r1)'
  ${EndIf}
  ${If} $3 == ""
    DetailPrint "$(AccessNotSet)"
    Goto done
  ${EndIf}
  ; SDDL_REVISION_1; DACL_SECURITY_INFORMATION with the descriptor's own protection.
  System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "${FOLDER_ACCESS_HEAD}$3${FOLDER_ACCESS_TAIL}", i 1, *p .r0, p 0) i .r2'
  ${If} $2 <> 0
    System::Call 'advapi32::SetFileSecurityW(w R9, i 4, p r0) i .r2'
    ${If} $2 = 0
      DetailPrint "$(AccessNotSet)"
    ${EndIf}
    System::Call 'kernel32::LocalFree(p r0)'
  ${EndIf}
  done:
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; For each entry of the list of this installer: stops, with nothing changed, when it
; is a link or lies behind one, since a file written there would land elsewhere.
Function CheckShippedPath
  Push $R1
  Call IsOwnPath
  ${If} $R1 != 1
    MessageBox MB_OK|MB_ICONSTOP "$(LinkInFolder)" /SD IDOK
    SetErrorLevel ${EXIT_LINK_IN_FOLDER}
    Quit
  ${EndIf}
  Pop $R1
FunctionEnd

; For each entry of the list of this installer: a folder of the program's that is there
; gets the program folder's access list.
Function ProtectOwnFolder
  Push $0
  StrCpy $0 $R0 1 -1
  ${If} $0 == "\"
  ${AndIf} ${FileExists} "$INSTDIR\$R0*.*"
    StrCpy $R9 "$INSTDIR\$R0"
    StrCpy $R9 $R9 -1
    Call ProtectFolder
  ${EndIf}
  Pop $0
FunctionEnd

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

; Stops, with nothing changed, when the folder $R9 is where the installed-apps entry
; says Varnholt is installed ($R8), and it holds files but no list of them: an update
; there could tell its files from the player's no more, and a second install would
; land in a folder Varnholt inside the first.
Function StopIfListMissing
  ${If} $R8 != ""
  ${AndIf} $R8 == $R9
    Call IsOwnOrEmpty
    ${If} $R1 != 1
      MessageBox MB_OK|MB_ICONSTOP "$(ListMissing)" /SD IDOK
      SetErrorLevel ${EXIT_LIST_NOT_OWN}
      Quit
    ${EndIf}
  ${EndIf}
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
  ReadRegStr $R8 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $R9 $INSTDIR
  Call StopIfListMissing
  StrCmp $INSTDIR "${DEFAULT_FOLDER}" own
  Call IsOwnOrEmpty
  StrCmp $R1 1 own
  StrCpy $INSTDIR "$INSTDIR\${PRODUCT}"
  StrCpy $R9 $INSTDIR
  Call StopIfListMissing
  Call IsOwnOrEmpty
  StrCmp $R1 1 own
  MessageBox MB_OK|MB_ICONSTOP "$(FolderNotOwn)" /SD IDOK
  SetErrorLevel ${EXIT_FOLDER_NOT_OWN}
  Quit
  own:
FunctionEnd

; The list of the install to update, copied where no one else can change it, is read
; only when its SHA-256 is the one the installed-apps entry keeps: a list that is
; another's (changed, or an install's the entry does not name) stops the update, with
; nothing changed. OldList is the copy, or "" when there is nothing to update.
Var OldList
Function TakeInstalledList
  StrCpy $OldList ""
  ${IfNot} ${FileExists} "$INSTDIR\${FILE_LIST}"
    Return
  ${EndIf}
  StrCpy $R0 "${FILE_LIST}"
  Call IsOwnPath
  ${If} $R1 != 1
    MessageBox MB_OK|MB_ICONSTOP "$(LinkInFolder)" /SD IDOK
    SetErrorLevel ${EXIT_LINK_IN_FOLDER}
    Quit
  ${EndIf}
  InitPluginsDir
  StrCpy $R9 "$PLUGINSDIR\installed-${FILE_LIST}"
  System::Call 'kernel32::CopyFileW(w "$INSTDIR\${FILE_LIST}", w R9, i 0) i .R1'
  ${If} $R1 == 0
    MessageBox MB_OK|MB_ICONSTOP "$(ListNotOwn)" /SD IDOK
    SetErrorLevel ${EXIT_LIST_NOT_OWN}
    Quit
  ${EndIf}
  Call FileSha256
  ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "${LIST_SHA256_VALUE}"
  ; An install by an earlier installer, which recorded no hash: its list proves nothing,
  ; so none of its lines is removed, and the new files replace those of the same names.
  ; Players keep updating in place; only an older file the new version no longer ships stays.
  ${If} $R2 == ""
    Return
  ${EndIf}
  ${If} $R1 != $R2
    MessageBox MB_OK|MB_ICONSTOP "$(ListNotOwn)" /SD IDOK
    SetErrorLevel ${EXIT_LIST_NOT_OWN}
    Quit
  ${EndIf}
  StrCpy $OldList $R9
FunctionEnd

Function .onInit
  Call WaitForClientToClose
  Call ChooseOwnFolder
  Call TakeInstalledList
FunctionEnd

Section "!$(ProgramSection)" SecProgram
  SectionIn RO
  ; Again: the client may have been started while the pages were shown.
  Call WaitForClientToClose
  ; The folder is the player's alone before anything in it is looked at or written
  ; (its access list is set only once it is known to be no link), and nothing is
  ; written behind a link.
  StrCpy $R0 ""
  Call CheckShippedPath
  CreateDirectory "$INSTDIR"
  StrCpy $R9 $INSTDIR
  Call ProtectFolder
  !insertmacro VARNHOLT_LISTED_ENTRIES CheckShippedPath
  !insertmacro VARNHOLT_LISTED_ENTRIES ProtectOwnFolder
  ; An update: the older version's files go first, so that none the new one no longer
  ; ships stays. Its list stays until the new one replaces it: the folder stays marked.
  ${If} $OldList != ""
    StrCpy $R9 $OldList
    Call RemoveListed
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "/oname=${EXE_NAME}" "${CLIENT_EXE}"
  !insertmacro VARNHOLT_SHIPPED_FILES
  SetOutPath "$INSTDIR"
  File "/oname=${FILE_LIST}" "${FILE_LIST_SOURCE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "${LIST_SHA256_VALUE}" "${FILE_LIST_SHA256}"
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

; Only what the installer made: the files of the list this uninstaller was built with
; (not the list in the folder, which anyone who can write there could have changed),
; then its folders if they are empty (files the player put there stay, and so do their
; folders), nothing behind a link. The roaming application-data folder (the engine's
; profile, next to other programs' data) and the support folder with the log and the
; crash reports are the player's and stay.
Section "Uninstall"
  Call un.WaitForClientToClose
  !insertmacro VARNHOLT_LISTED_ENTRIES un.RemoveEntry
  StrCpy $R0 ""
  Call un.IsOwnPath
  ${If} $R1 == 1
    RMDir "$INSTDIR"
  ${EndIf}
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
