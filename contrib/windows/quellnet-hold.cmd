@echo off
rem quellnet-hold.cmd ADDRESS: makes the flag of the node or point. It runs the
rem quellnet.exe in this file's folder and exits with status 0, 1, 5, 77 or 99. A mailer gives
rem 2:5020/123 or 2:5020/2@fidonet. The tool selects only an address with a point part. So
rem this file removes the domain and adds .0 to a node's address.
setlocal EnableExtensions DisableDelayedExpansion
set "flags=C:\QUELLNET\FLAGS"
set "log=C:\QUELLNET\quellnet.log"
set "addr=%~1"
if not defined addr goto bad
for /f "delims=@" %%a in ("%addr%") do set "addr=%%a"
if "%addr:.=%"=="%addr%" set "addr=%addr%.0"
"%~dp0quellnet.exe" "%addr%" 1 "%flags%" all !2:5020/999 >>"%log%"
rem "if errorlevel N" is true for N and above, so the highest status comes first.
if errorlevel 99 goto bad
if errorlevel 77 goto noflag
if errorlevel 5 exit /b 5
if errorlevel 1 exit /b 1
echo held %addr%
exit /b 0
:noflag
>&2 echo no flag for %addr%, see %log%
exit /b 77
:bad
>&2 echo quellnet-hold: bad call
exit /b 99
