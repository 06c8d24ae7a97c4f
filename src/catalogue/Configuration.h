#pragma once
// The device catalogue of the running program: the devices read from the
// catalogue file, the lookups projects and views make in it, and the way
// back to the file. The application context owns the one instance; tests
// and tools make their own.
//
// Loading replaces the device list, which frees the devices, blocks and pins
// held so far: whoever keeps pointers into the catalogue (the project's
// connection headers) has to look them up again after a reload.

#include "catalogue/CatalogueFile.h"
#include "platform/AppPaths.h"

#include <optional>

class TConfiguration {
public:
  // Reads the first catalogue file of the data folders (the user's own
  // copy before the installed one) and saves to the user's data folder.
  explicit TConfiguration(const TAppPaths &paths);
  // Reads from and saves to that one file.
  explicit TConfiguration(const QString &fileName);
  TConfiguration(const TConfiguration &) = delete;
  TConfiguration &operator=(const TConfiguration &) = delete;
  ~TConfiguration();

  // Reads the catalogue file again. A file without a device list leaves the
  // devices as they are; a file that is missing or cannot be used gives the
  // built-in device alone, without a message. The devices are sorted by
  // name afterwards.
  void Load();
  // What the last load found.
  TCatalogueLoadResult LoadResult() const { return FLoadResult; }
  // The file the last load looked at; empty when no data folder has one.
  QString LoadedFileName() const { return FLoadedFileName; }
  // Where SaveToFile writes.
  QString SaveFileName() const;
  // Writes the device list in its current order, replacing the file only
  // when all of it was written; raises EBelBinaryError when that fails.
  void SaveToFile() const;
  // Whether the devices in memory differ from what Load would give now (the
  // file's devices, or the built-in device alone without a usable file).
  // The order of the devices does not count; Load sorts them anyway.
  bool DiffersFromFile() const;

  // Sorts the devices by name and returns them.
  TConfigDevices &GetDevices();
  // The devices in their current order (the editor appends and deletes here).
  TConfigDevices &Devices() { return FDevices; }
  const TConfigDevices &Devices() const { return FDevices; }

  // "/" counts as "_"; exact case.
  TConfigDevice *FindDevice(const QString &name) const { return FDevices.FindDevice(name); }
  // The first pin of that type and channel over all devices, blocks and
  // pins in order, or none.
  TPinInfo *FindPin(TConnectionType type, int channel) const;
  // The first device of exactly that name, in it the first block of exactly
  // that name, in it the first pin of that number; none when any of them is
  // missing.
  TPinInfo *FindPin(const QString &device, const QString &block, int pin) const;

  // The type's display text before translation, and its icon.
  static QString ConnectionTypeText(TConnectionType type);
  static int ConnectionTypeImage(TConnectionType type);

private:
  QString LoadFileName() const;

  std::optional<TAppPaths> FPaths;
  QString FFileName;
  TConfigDevices FDevices;
  TCatalogueLoadResult FLoadResult = clMissing;
  QString FLoadedFileName;
};
