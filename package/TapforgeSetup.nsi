; TapforgeSetup: installs, upgrades and removes the Tavik Tapforge suite for the whole machine.
;
; Built by scripts/package.sh, which defines:
;   VERSION      major.minor.patch, from the VERSION file
;   OUTFILE      the setup program to write
;   PROGRAM_BIN  the folder of Tapforge.exe, Tapforge64.dll, Tapforge.ini (and Appsurvey.exe when built)
;   SERVICE_BIN  the folder of TapforgeSrv.exe and TapforgeInst.exe
;   DLL32_BIN    the folder of the 32-bit Tapforge.dll
;   APPSURVEY    defined when Appsurvey.exe is in PROGRAM_BIN
;
; A fresh install copies the files, records "InstalledDir", creates the Start-menu shortcut (the default
; application of new profiles points at it), then runs "Tapforge.exe /init" (default profiles in every INI
; folder, the listener task) and "TapforgeInst.exe -create" (the service). An upgrade over an installed copy
; closes a running editor, stops the service, replaces the files and runs only "-create": /init would empty
; the INI folders and replace the user's profiles. Any failed step undoes the install, an upgrade puts the
; previous files back; a silent run (/S) returns the failure as its exit code.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define PRODUCT "Tavik Tapforge"
!define PUBLISHER "Halvern"
!define PROGRAM_KEY "Software\Halvern\TavikTapforge"
!define HALVERN_KEY "Software\Halvern"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TavikTapforge"
!define SERVICE_NAME "Halvern Tavik Tapforge"
!define EDITOR_CLASS "Tavik Tapforge App Class"
!define SHORTCUT_FOLDER "$SMPROGRAMS\Halvern"
!define SHORTCUT "${SHORTCUT_FOLDER}\Tavik Tapforge.lnk"

; Exit codes of a silent run besides 0 (done), 1 (cancelled) and 2 (aborted).
!define EXIT_NOT_ADMIN 740
!define EXIT_INIT_FAILED 10
!define EXIT_SERVICE_FAILED 11
!define EXIT_EDITOR_OPEN 12
!define EXIT_FILES_IN_USE 13
!define EXIT_NOT_INSTALLED 14
!define EXIT_FOLDER_UNSAFE 15

!define SERVICE_STOPPED 1
!define SERVICE_RUNNING 4

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Halvern\Tavik Tapforge"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

Var Upgrade       ; 1 when an installed copy is being replaced
Var InitDone      ; 1 once /init has run (a rollback must then run /uninit)
Var Backup        ; the previous program files, kept during an upgrade

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Setup will install ${PRODUCT} ${VERSION}, the configuration suite of the \
macro keys.$\r$\n$\r$\nWhen ${PRODUCT} is already installed, Setup replaces it and keeps every profile.\
$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipDirectoryOnUpgrade
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; ---------------------------------------------------------------------------------------------------------
; Helpers (those the uninstaller shares are defined twice: NSIS wants its copies under "un." names).

; The service's state (SERVICE_STOPPED ... SERVICE_RUNNING), 0 when it is not installed. Out: $0.
Function QueryService
  Push $1
  Push $2
  Push $3
  StrCpy $0 0
  System::Call 'advapi32::OpenSCManagerW(p 0, p 0, i 1) p.r1'  ; SC_MANAGER_CONNECT
  ${If} $1 P<> 0
    System::Call 'advapi32::OpenServiceW(p r1, w "${SERVICE_NAME}", i 4) p.r2'  ; SERVICE_QUERY_STATUS
    ${If} $2 P<> 0
      System::Call '*(i, i, i, i, i, i, i) p.r3'  ; SERVICE_STATUS
      System::Call 'advapi32::QueryServiceStatus(p r2, p r3) i.r0'
      ${If} $0 <> 0
        System::Call '*$3(i, i .r0)'
      ${EndIf}
      System::Free $3
      System::Call 'advapi32::CloseServiceHandle(p r2)'
    ${EndIf}
    System::Call 'advapi32::CloseServiceHandle(p r1)'
  ${EndIf}
  Pop $3
  Pop $2
  Pop $1
FunctionEnd

; Waits up to 15 s until the file can be opened for writing (its process has ended). Out: $0 = 1 when it can.
!macro DefineWaitUntilWritable prefix
Function ${prefix}WaitUntilWritable
  Exch $1
  Push $2
  Push $3
  StrCpy $0 1
  ${IfNot} ${FileExists} $1
    Goto done
  ${EndIf}
  StrCpy $2 0
  ${Do}
    ClearErrors
    FileOpen $3 $1 a
    ${IfNot} ${Errors}
      FileClose $3
      Goto done
    ${EndIf}
    IntOp $2 $2 + 1
    ${If} $2 > 150
      StrCpy $0 0
      Goto done
    ${EndIf}
    Sleep 100
  ${Loop}
done:
  Pop $3
  Pop $2
  Pop $1
FunctionEnd
!macroend
!insertmacro DefineWaitUntilWritable ""
!insertmacro DefineWaitUntilWritable "un."

; Waits up to 10 s until no window of the editor's class is left. Out: $0 = 1 when none is.
!macro DefineWaitForEditorGone prefix
Function ${prefix}WaitForEditorGone
  Push $1
  Push $2
  StrCpy $2 0
  StrCpy $0 1
  ${Do}
    FindWindow $1 "${EDITOR_CLASS}"
    ${If} $1 = 0
      ${Break}
    ${EndIf}
    IntOp $2 $2 + 1
    ${If} $2 > 100
      StrCpy $0 0
      ${Break}
    ${EndIf}
    Sleep 100
  ${Loop}
  Pop $2
  Pop $1
FunctionEnd
!macroend
!insertmacro DefineWaitForEditorGone ""
!insertmacro DefineWaitForEditorGone "un."

; Removes what the install put on the machine: the unattended uninstall of the program (only when /init ran:
; it empties every INI folder), the service, the files, the shortcut and the registry values. The folders it
; leaves empty go too; a folder holding anything else stays.
!macro DefineRemoveSuite prefix
Function ${prefix}RemoveSuite
  Exch $1  ; 1: run "Tapforge.exe /uninit" first
  Push $0
  SetOutPath $TEMP  ; the program folder must not be the working folder when it goes
  ${If} $1 = 1
  ${AndIf} ${FileExists} "$INSTDIR\Tapforge.exe"
    DetailPrint "Removing the profiles, the listener task and the keyboard's launch keys"
    ExecWait '"$INSTDIR\Tapforge.exe" /uninit' $0
    ${If} $0 <> 0
      DetailPrint "Tapforge.exe /uninit ended with $0"
    ${EndIf}
    ; /uninit tells a running editor to quit without waiting for it.
    Call ${prefix}WaitForEditorGone
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\TapforgeInst.exe"
    DetailPrint "Removing the service"
    ExecWait '"$INSTDIR\TapforgeInst.exe" -delete' $0
  ${EndIf}
  Push "$INSTDIR\TapforgeSrv.exe"
  Call ${prefix}WaitUntilWritable
  Push "$INSTDIR\Tapforge.exe"
  Call ${prefix}WaitUntilWritable

  Delete "$INSTDIR\Tapforge.exe"
  Delete "$INSTDIR\Tapforge64.dll"
  Delete "$INSTDIR\Tapforge.dll"
  Delete "$INSTDIR\TapforgeSrv.exe"
  Delete "$INSTDIR\TapforgeInst.exe"
  Delete "$INSTDIR\Appsurvey.exe"
  Delete "$INSTDIR\Tapforge.ini"
  RMDir /r "$INSTDIR\Ini"
  Delete "$INSTDIR\Uninstall.exe"
  ; A program that has just ended may still hold its folder for a moment. Under Wine the setup program
  ; itself keeps the folder of a shortcut it made until it ends: the folder, empty by now, then goes at
  ; the next start of the system.
  StrCpy $0 0
  ${Do}
    ClearErrors
    RMDir "$INSTDIR"
    ${IfNot} ${Errors}
      ${Break}
    ${EndIf}
    IntOp $0 $0 + 1
    ${If} $0 > 20
      RMDir /REBOOTOK "$INSTDIR"
      ${Break}
    ${EndIf}
    Sleep 100
  ${Loop}
  ${If} ${FileExists} "$INSTDIR\*.*"
    RMDir /REBOOTOK "$PROGRAMFILES64\Halvern"
  ${Else}
    RMDir "$PROGRAMFILES64\Halvern"
  ${EndIf}

  Delete "${SHORTCUT}"
  RMDir "${SHORTCUT_FOLDER}"

  ; The INI folders /uninit emptied: the machine-wide one and the current user's, when nothing is left in
  ; them (a user's log file or own files keep theirs).
  RMDir "$APPDATA\Halvern\Tapforge\Ini"
  RMDir "$APPDATA\Halvern\Tapforge"
  RMDir "$APPDATA\Halvern"
  SetShellVarContext current
  RMDir "$LOCALAPPDATA\Halvern\Tapforge\Ini"
  RMDir "$LOCALAPPDATA\Halvern\Tapforge"
  RMDir "$LOCALAPPDATA\Halvern"
  SetShellVarContext all

  SetRegView 32
  DeleteRegKey HKLM "${PROGRAM_KEY}"
  DeleteRegKey /ifempty HKLM "${HALVERN_KEY}"
  SetRegView 64
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Pop $0
  Pop $1
FunctionEnd
!macroend
!insertmacro DefineRemoveSuite ""
!insertmacro DefineRemoveSuite "un."

; ---------------------------------------------------------------------------------------------------------
; Installer

Function .onInit
  SetShellVarContext all
  SetRegView 64
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} Setup needs administrator rights." /SD IDOK
    SetErrorLevel ${EXIT_NOT_ADMIN}
    Quit
  ${EndIf}

  ; An installed copy is replaced where it is.
  StrCpy $Upgrade 0
  SetRegView 32
  ReadRegStr $0 HKLM "${PROGRAM_KEY}" "InstalledDir"
  SetRegView 64
  ${If} $0 != ""
    ${If} ${FileExists} "$0Tapforge.exe"
      StrCpy $Upgrade 1
      StrCpy $INSTDIR $0 -1  ; without the trailing backslash
    ${EndIf}
  ${EndIf}
FunctionEnd

Function SkipDirectoryOnUpgrade
  ${If} $Upgrade = 1
    Abort
  ${EndIf}
FunctionEnd

; Shows a failure, undoes the install and ends with the exit code on the stack. A silent run shows no box:
; the message goes to "TapforgeSetup.log" in the temporary folder. That folder may be one every user can
; write into (a run as SYSTEM uses the system's): the message is written into a file created exclusively
; under a fresh name and renamed into place, never through an entry someone planted under the known name.
Function FailInstall
  Exch $1  ; exit code
  Exch
  Exch $2  ; message
  DetailPrint "$2"
  ClearErrors
  GetTempFileName $4 $TEMP
  FileOpen $3 $4 w
  ${IfNot} ${Errors}
    FileWrite $3 "${PRODUCT} ${VERSION} setup failed: $2$\r$\n"
    FileClose $3
    Delete "$TEMP\TapforgeSetup.log"
    ClearErrors
    Rename $4 "$TEMP\TapforgeSetup.log"
    ${If} ${Errors}
      DetailPrint "The message is in $4"
    ${EndIf}
  ${EndIf}
  MessageBox MB_OK|MB_ICONSTOP "$2$\r$\n$\r$\nSetup will now undo its changes." /SD IDOK
  ${If} $Upgrade = 1
    Call RestorePrevious
  ${Else}
    Push $InitDone
    Call RemoveSuite
  ${EndIf}
  SetErrorLevel $1
  Abort
FunctionEnd

; Asks a running editor to close, the way its own close box does, and waits for it.
Function CloseEditor
  FindWindow $0 "${EDITOR_CLASS}"
  ${If} $0 = 0
    Return
  ${EndIf}
  MessageBox MB_OKCANCEL|MB_ICONINFORMATION "${PRODUCT} is open. Setup will close it; your profiles are kept." \
    /SD IDOK IDOK close
  SetErrorLevel 1
  Quit
close:
  DetailPrint "Closing the running ${PRODUCT}"
  ${Do}
    FindWindow $0 "${EDITOR_CLASS}"
    ${If} $0 = 0
      ${Break}
    ${EndIf}
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
    Call WaitForEditorGone
    ${If} $0 = 0
      MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} did not close. Close it and run Setup again." /SD IDOK
      SetErrorLevel ${EXIT_EDITOR_OPEN}
      Quit
    ${EndIf}
  ${Loop}
FunctionEnd

; Stops the installed service and waits up to 15 s for it; its registration stays.
Function StopService
  Call QueryService
  ${If} $0 = 0
  ${OrIf} $0 = ${SERVICE_STOPPED}
    Return
  ${EndIf}
  DetailPrint "Stopping the service"
  System::Call 'advapi32::OpenSCManagerW(p 0, p 0, i 1) p.r1'
  System::Call 'advapi32::OpenServiceW(p r1, w "${SERVICE_NAME}", i 0x24) p.r2'  ; SERVICE_STOP | QUERY_STATUS
  System::Call '*(i, i, i, i, i, i, i) p.r3'
  System::Call 'advapi32::ControlService(p r2, i 1, p r3) i.r0'  ; SERVICE_CONTROL_STOP
  System::Free $3
  System::Call 'advapi32::CloseServiceHandle(p r2)'
  System::Call 'advapi32::CloseServiceHandle(p r1)'
  StrCpy $4 0
  ${Do}
    Call QueryService
    ${If} $0 = ${SERVICE_STOPPED}
    ${OrIf} $0 = 0
      ${Break}
    ${EndIf}
    IntOp $4 $4 + 1
    ${If} $4 > 150
      ${Break}
    ${EndIf}
    Sleep 100
  ${Loop}
FunctionEnd

; Ends an upgrade that cannot replace the file on the stack; the stopped service is started again.
Function RequireWritable
  Exch $6
  Push $6
  Call WaitUntilWritable
  ${If} $0 = 0
    MessageBox MB_OK|MB_ICONSTOP "$6 is in use. Close the programs that use it and run Setup again." /SD IDOK
    ExecWait '"$INSTDIR\TapforgeInst.exe" -create' $0
    SetErrorLevel ${EXIT_FILES_IN_USE}
    Abort
  ${EndIf}
  Pop $6
FunctionEnd

; Keeps the previous program files of an upgrade until the new ones run.
Function BackUpPrevious
  StrCpy $Backup "$PLUGINSDIR\previous"
  CreateDirectory $Backup
  CopyFiles /SILENT "$INSTDIR\*.exe" $Backup
  CopyFiles /SILENT "$INSTDIR\*.dll" $Backup
  CopyFiles /SILENT "$INSTDIR\*.ini" $Backup
FunctionEnd

; Puts the previous files back and starts the previous service again (a failed -create deleted it).
Function RestorePrevious
  ${If} $Backup == ""
    Return
  ${EndIf}
  DetailPrint "Restoring the previous installation"
  ExecWait '"$INSTDIR\TapforgeInst.exe" -delete' $0
  Push "$INSTDIR\TapforgeSrv.exe"
  Call WaitUntilWritable
  CopyFiles /SILENT "$Backup\*.*" "$INSTDIR"
  ExecWait '"$INSTDIR\TapforgeInst.exe" -create' $0
FunctionEnd

; The installation folder holds the service's program, which runs as SYSTEM, and the listener's: only the
; administrators and SYSTEM may change it, wherever the directory page points (a folder outside Program
; Files would inherit "Authenticated Users: Modify"). It gets the administrators as owner and a protected
; DACL (SYSTEM and administrators full control, users read and run), and the suite's files that were there
; before are removed, so each is created anew under that DACL. A folder that is a link or junction is
; refused.
Function ProtectInstallFolder
  CreateDirectory "$INSTDIR"
  System::Call 'kernel32::GetFileAttributesW(w "$INSTDIR") i.r0'
  IntOp $1 $0 & 0x400  ; FILE_ATTRIBUTE_REPARSE_POINT
  ${If} $0 = -1
  ${OrIf} $1 <> 0
    Push "The folder $INSTDIR is missing or is a link; choose another folder."
    Push ${EXIT_FOLDER_UNSAFE}
    Call FailInstall
  ${EndIf}
  StrCpy $0 0
  System::Call 'advapi32::ConvertStringSecurityDescriptorToSecurityDescriptorW(w "O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)", i 1, *p .r1, p 0) i.r0'
  ${If} $0 <> 0
    System::Call 'advapi32::GetSecurityDescriptorOwner(p r1, *p .r2, *i .r3) i.r0'
    System::Call 'advapi32::GetSecurityDescriptorDacl(p r1, *i .r3, *p .r4, *i .r5) i.r0'
    ; SE_FILE_OBJECT; OWNER | DACL | PROTECTED_DACL_SECURITY_INFORMATION
    System::Call 'advapi32::SetNamedSecurityInfoW(w "$INSTDIR", i 1, i 0x80000005, p r2, p 0, p r4, p 0) i.r0'
    System::Call 'kernel32::LocalFree(p r1)'
    ${If} $0 = 0
      StrCpy $0 1
    ${Else}
      StrCpy $0 0
    ${EndIf}
  ${EndIf}
  ${If} $0 <> 1
    Push "The folder $INSTDIR could not be made writable by administrators only."
    Push ${EXIT_FOLDER_UNSAFE}
    Call FailInstall
  ${EndIf}
  Delete "$INSTDIR\Tapforge.exe"
  Delete "$INSTDIR\Tapforge64.dll"
  Delete "$INSTDIR\Tapforge.ini"
  Delete "$INSTDIR\TapforgeSrv.exe"
  Delete "$INSTDIR\TapforgeInst.exe"
  Delete "$INSTDIR\Tapforge.dll"
  Delete "$INSTDIR\Appsurvey.exe"
  Delete "$INSTDIR\Uninstall.exe"
FunctionEnd

Section "Tavik Tapforge" SecProgram
  SectionIn RO
  SetShellVarContext all
  InitPluginsDir
  StrCpy $InitDone 0
  StrCpy $Backup ""

  ${If} $Upgrade = 1
    DetailPrint "Upgrading ${PRODUCT} in $INSTDIR"
    Call CloseEditor
    Call StopService
    Push "$INSTDIR\TapforgeSrv.exe"
    Call RequireWritable
    Push "$INSTDIR\Tapforge.exe"
    Call RequireWritable
    Call BackUpPrevious
  ${EndIf}

  Call ProtectInstallFolder
  SetOutPath "$INSTDIR"
  ; The shortcut comes before its program: under Wine a link made to an existing program keeps that file
  ; open in this process, and a failed install could then not remove the program folder.
  CreateDirectory "${SHORTCUT_FOLDER}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\Tapforge.exe" "" "$INSTDIR\Tapforge.exe" 0 SW_SHOWNORMAL "" \
    "Macro keys and profiles of the keyboard"
  SetOverwrite on
  File "${PROGRAM_BIN}\Tapforge.exe"
  File "${PROGRAM_BIN}\Tapforge64.dll"
  File "${PROGRAM_BIN}\Tapforge.ini"
  File "${SERVICE_BIN}\TapforgeSrv.exe"
  File "${SERVICE_BIN}\TapforgeInst.exe"
  File "${DLL32_BIN}\Tapforge.dll"
!ifdef APPSURVEY
  File "${PROGRAM_BIN}\Appsurvey.exe"
!endif
  ; The installation INI folder: /init fills it, and a new user's first editor start seeds from it.
  CreateDirectory "$INSTDIR\Ini"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The profile library finds the program through "InstalledDir" (a folder ending with a backslash).
  SetRegView 32
  WriteRegStr HKLM "${PROGRAM_KEY}" "InstalledDir" "$INSTDIR\"
  SetRegView 64


  ; The programs run from outside their folder, which a failed install must be able to remove.
  SetOutPath $TEMP
  ${If} $Upgrade = 0
    DetailPrint "Creating the default profiles and the listener task"
    StrCpy $InitDone 1
    ClearErrors
    ExecWait '"$INSTDIR\Tapforge.exe" /init' $0
    ${If} ${Errors}
    ${OrIf} $0 <> 0
      Push "Tapforge.exe /init failed (exit code $0)."
      Push ${EXIT_INIT_FAILED}
      Call FailInstall
    ${EndIf}
    ReadINIStr $1 "$INSTDIR\Ini\Profile.ini" "Profile" "Count"
    ${If} $1 != 3
      Push "Tapforge.exe /init did not create the default profiles in $INSTDIR\Ini."
      Push ${EXIT_INIT_FAILED}
      Call FailInstall
    ${EndIf}
  ${EndIf}

  ; -create creates the service, or opens the existing registration, and starts it.
  DetailPrint "Starting the service"
  ClearErrors
  ExecWait '"$INSTDIR\TapforgeInst.exe" -create' $0
  ${If} ${Errors}
  ${OrIf} $0 <> 0
    Push "TapforgeInst.exe -create failed (exit code $0)."
    Push ${EXIT_SERVICE_FAILED}
    Call FailInstall
  ${EndIf}
  ; Its exit code carries no outcome: the service must be running (a slow start gets 10 s).
  StrCpy $4 0
  ${Do}
    Call QueryService
    ${If} $0 = ${SERVICE_RUNNING}
      ${Break}
    ${EndIf}
    IntOp $4 $4 + 1
    ${If} $4 > 100
      Push "The service ${SERVICE_NAME} did not start."
      Push ${EXIT_SERVICE_FAILED}
      Call FailInstall
    ${EndIf}
    Sleep 100
  ${Loop}

  ; The entry in the system's list of installed programs.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tapforge.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  DetailPrint "${PRODUCT} ${VERSION} is installed in $INSTDIR"
SectionEnd

; ---------------------------------------------------------------------------------------------------------
; Uninstaller

Function un.onInit
  SetShellVarContext all
  SetRegView 64
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_OK|MB_ICONSTOP "Removing ${PRODUCT} needs administrator rights." /SD IDOK
    SetErrorLevel ${EXIT_NOT_ADMIN}
    Quit
  ${EndIf}
  ; The folder the uninstaller was started for ("_?=") must hold the suite: it removes files there.
  ${IfNot} ${FileExists} "$INSTDIR\Tapforge.exe"
  ${AndIfNot} ${FileExists} "$INSTDIR\TapforgeInst.exe"
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} is not installed in $INSTDIR." /SD IDOK
    SetErrorLevel ${EXIT_NOT_INSTALLED}
    Quit
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Push 1
  Call un.RemoveSuite
SectionEnd
