#pragma once
// The catalogue file: the device list in the tag stream format, under the
// header text "QUOR ZEMO VT CONFIG". Numbers and texts that hold their
// default are left out when writing, and a reader takes the default for
// whatever is missing, so files stay small and older files load.
//
// This class only moves the device list to and from the file; what the
// catalogue does when a file cannot be used is TConfiguration's business.

#include "catalogue/ConfigDevices.h"

#include <QByteArray>
#include <QString>

class TBelBinaryStreamData;
class TBelBinaryTag;

enum TCatalogueLoadResult {
  clRead,         // the file's devices replaced the list
  clNoDeviceList, // a catalogue file without a device list: nothing changed
  clMissing,      // there is no file
  clUnreadable,   // the file could not be opened or walked
  clNoTagStream,  // not a tag stream at all
  clWrongVersion, // a tag stream of another format version
  clDamaged,      // a tag stream cut short or broken
  clForeign,      // a tag stream of another kind (a project, say)
};

class TCatalogueFile {
public:
  static const char *const HeaderText; // "QUOR ZEMO VT CONFIG"
  static const char *const FileName;   // "config.qxc"
  // The writer version of the file that ships with the program. It is made
  // by the zemo-make-config tool, not by a released program, so it carries
  // the format's "no version information" text; that also keeps the shipped
  // file the same byte for byte whatever version the build has.
  static const char *const ShippedWriterVersion; // "0.0.0.0"

  // A catalogue's header text has " CONFIG" at its 8th character or later.
  static bool IsCatalogueHeader(const QString &header);

  // The tree of the device list in its current order. An empty writer
  // version writes the running program's version.
  static void Build(const TConfigDevices &devices, TBelBinaryStreamData &stream,
                    const QString &writerVersion = QString());
  static QByteArray ToBytes(const TConfigDevices &devices, const QString &writerVersion = QString());
  // Replaces the file only once all of it could be written; raises
  // EBelBinaryError when that fails (folder missing, file write-protected).
  static void Save(const TConfigDevices &devices, const QString &fileName,
                   const QString &writerVersion = QString());

  // On clRead the devices are replaced by the file's, in file order;
  // otherwise they stay as they are. Never raises.
  static TCatalogueLoadResult Load(const QString &fileName, TConfigDevices &devices);
  static TCatalogueLoadResult LoadFromBytes(const QByteArray &bytes, TConfigDevices &devices);

private:
  static TCatalogueLoadResult Apply(TBelBinaryStreamData &stream, int readResult, TConfigDevices &devices);
  static void ReadDevices(const TBelBinaryTag &devicesTag, TConfigDevices &devices);
};
