/*
 * Adds three fixed switches to the command line, without looking at the process type or at
 * switches already there.
 */
#include "app/SimpleApp.h"

void SimpleApp::OnBeforeCommandLineProcessing(const CefString& process_type,
                                              CefRefPtr<CefCommandLine> command_line) {
  (void)process_type;  // the same switches in every process
  command_line->AppendSwitch(kDisableWebSecurity);
  command_line->AppendSwitch(kEnableSystemFlash);
  command_line->AppendSwitch(kEnableNpapi);
}
