#pragma once
// The offline dump commands of zemovt-cli: a tag stream file, the device
// catalogue and a project file as indented JSON. They need neither a port
// nor a controller, and they always answer in JSON, whatever --json says.
//
// Each takes the arguments after its command word and returns the exit code:
// 0 done, 2 for a usage error or a file that is missing, unreadable, damaged
// or of the wrong kind (then one sentence on stderr and nothing on stdout).

#include <QStringList>

class QTextStream;

// tagstream-dump FILE: the header text, the writer version and the tag tree.
int CmdTagstreamDump(const QStringList &args);
// catalogue-dump [FILE]: devices, blocks and pins with their stored and
// derived texts; without FILE the catalogue the program itself loads.
int CmdCatalogueDump(const QStringList &args);
// project-dump FILE: the project as the program sees it after opening the
// file with its own catalogue.
int CmdProjectDump(const QStringList &args);

// The same with the output streams given, so that a caller (a test) can
// keep what is written.
int CmdTagstreamDump(const QStringList &args, QTextStream &out, QTextStream &err);
int CmdCatalogueDump(const QStringList &args, QTextStream &out, QTextStream &err);
int CmdProjectDump(const QStringList &args, QTextStream &out, QTextStream &err);
