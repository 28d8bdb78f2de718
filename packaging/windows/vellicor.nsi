; The per-user Windows installer, built by make-packages.sh with makensis:
;   makensis -DVERSION=1.0.0 -DVERSION4=1.0.0.0 -DPUBLISHER=...
;            -DSTAGE=<folder with the files> -DOUTFILE=<installer> vellicor.nsi
; It asks for no administrator rights: everything goes under the user's own profile
; and the user's own part of the registry.

!ifndef VERSION | VERSION4 | PUBLISHER | STAGE | OUTFILE
    !error "make-packages.sh defines VERSION, VERSION4, PUBLISHER, STAGE and OUTFILE"
!endif

Target amd64-unicode
RequestExecutionLevel user
ManifestSupportedOS Win10
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vellicor"
; The shortcut starts the program here, so gauges.txt lands in a folder the user
; can write and finds again; the installation folder is for the program alone.
!define WORKING_FOLDER "$DOCUMENTS\Vellicor"

Name "Vellicor"
BrandingText "Vellicor ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Vellicor"
; An upgrade goes where the installed version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "Vellicor"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "Vellicor ${VERSION} installer"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright 2026 ${PUBLISHER}, MIT licence"

!include MUI2.nsh
!include FileFunc.nsh

!define MUI_ICON "${STAGE}/vellicor.ico"
!define MUI_UNICON "${STAGE}/vellicor.ico"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Runs the uninstaller of an installed version, so that an upgrade leaves one
; installation and one entry in Apps & features. _?= keeps it in place, so that
; ExecWait waits for it.
Function RemoveInstalledVersion
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCmp $0 "" done
    IfFileExists "$0\uninstall.exe" 0 done
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
done:
FunctionEnd

Section "Vellicor"
    SetShellVarContext current
    Call RemoveInstalledVersion

    SetOutPath "$INSTDIR"
    File "${STAGE}/vellicor.exe"
    File "${STAGE}/Help.ned"
    File "${STAGE}/README.txt"
    File "${STAGE}/LICENSE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; CreateShortCut takes the output path as the shortcut's working directory.
    CreateDirectory "${WORKING_FOLDER}"
    SetOutPath "${WORKING_FOLDER}"
    CreateShortCut "$SMPROGRAMS\Vellicor.lnk" "$INSTDIR\vellicor.exe" "" \
        "$INSTDIR\vellicor.exe" 0 SW_SHOWNORMAL "" \
        "Find the gauges named in a panel.cfg file"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Vellicor"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vellicor.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer put there, file by file: the installation folder may
; have been chosen by the user and hold more. The working folder goes only when it
; is empty, so the user's gauges.txt stays.
Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\Vellicor.lnk"
    Delete "$INSTDIR\vellicor.exe"
    Delete "$INSTDIR\Help.ned"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; Made by the installer where no other per-user program was installed before.
    RMDir "$LOCALAPPDATA\Programs"
    RMDir "${WORKING_FOLDER}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
