#pragma once
// The commands of zemovt-cli, each taking the parsed arguments and giving the exit code.
#include "CliCommon.h"

int CmdAddress(const TArgs &a);
int CmdDecode(const TArgs &a);
// read, write, linktest
int CmdOnline(const TArgs &a);
// detect, save-ee, reset, baud
int CmdDevice(const TArgs &a);
// get, set
int CmdSetting(const TArgs &a);
// params-convert, params-default, params-testfile
int CmdParamFile(const TArgs &a);
// project-new OUT --series NAME [--extensions "A B"] [--name T] [--description T]
int CmdProjectNew(const TArgs &a);
// params-download, params-upload, plc-download, plc-upload FILE [--yes]
int CmdTransfer(const TArgs &a);
// monitor ADDRESS... [--seconds S]
int CmdMonitor(const TArgs &a);
// firmware-check FILE [--loader FILE], firmware-upload FILE [--loader FILE] --yes
int CmdFirmware(const TArgs &a);
// report-pdf PROJECT OUT.pdf [--landscape]
int CmdReportPdf(const TArgs &a);
// export-sheet PROJECT OUT.xls|OUT.xlsx
int CmdExportSheet(const TArgs &a);
// scope ADDRESS[:CHANNEL]... [--seconds S] --out FILE
int CmdScope(const TArgs &a);
// plc-template PROJECT DIR [--opcs-dir INSTALLDIR]
int CmdPlcTemplate(const TArgs &a);
// pcevars FILE
int CmdPceVars(const TArgs &a);
// compare A B [--json]: A and B each a parameter file, defaults or device
int CmdCompare(const TArgs &a);
// snapshot PROJECT --port P (--as-found [--replace] | --as-left | --name NAME)
int CmdSnapshot(const TArgs &a);
