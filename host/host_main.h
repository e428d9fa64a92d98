#pragma once
// planquill-host's command line:
//   planquill-host                                   the window, for commands typed by hand; it
//                                                    closes on Ctrl+C and on a CLOSE request
//                                                    through its control channel (class "XlMain")
//   planquill-host --script <file> [--log <file>] [--time-limit <seconds>]
//                                                    runs a script in the window and exits:
//                                                    0 passed, 1 failed, 2 malformed, 3 time limit
//   planquill-host --workbook <file> [...]           first creates the control as "xl", tells it the
//                                                    versions and opens the workbook in it (workbook.h),
//                                                    then goes on as above
//   planquill-host --register user|machine <library> registers a server library (its DllInstall)
//   planquill-host --unregister user|machine <library>
//   planquill-host --members <ProgID>                lists an object's members
// The log goes to the window, to standard output and, with --log, to a file
// (UTF-8, one line per entry, "\n" line ends).
namespace host {

int RunHost(int argc, char** argv);

} // namespace host
