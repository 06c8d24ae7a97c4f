#pragma once
// The project's modules: one per catalogue device in use (the base model
// first, then the extension boards), each with one header per pin of the
// device in catalogue order. Modules and headers are only ever added; a new
// project or a load replaces them all.

#include "project/ConnectionHeader.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <vector>

class TConfigDevice;

class TModule {
public:
  TModule(const TConfiguration *catalogue, IChangeMarker *marker);
  TModule(const TModule &) = delete;
  TModule &operator=(const TModule &) = delete;
  ~TModule();

  // The catalogue device name.
  QString Name() const { return FName; }
  void SetName(const QString &value) { FName = value; }

  qsizetype Count() const { return qsizetype(FHeaders.size()); }
  // None outside the range.
  TConnectionHeader *Items(qsizetype index) const;

  // A new header made for (ctUndefined, -1); the project has changed.
  TConnectionHeader *AddHeader();
  // A header for the catalogue pin.
  TConnectionHeader *AddHeaderForPin(const TPinInfo &pin);

  // The headers whose pin is on that terminal block, optionally only those
  // the user has changed. The list does not own them.
  QList<TConnectionHeader *> HeadersOfBlock(const QString &block, bool onlyChanged) const;
  // The terminal block names of the headers in first-seen order, optionally
  // only from headers the user has changed.
  QStringList BlockNames(bool onlyChanged) const;

private:
  const TConfiguration *FCatalogue;
  IChangeMarker *FMarker;
  QString FName;
  std::vector<std::unique_ptr<TConnectionHeader>> FHeaders;
};

class TModules {
public:
  TModules(const TConfiguration *catalogue, IChangeMarker *marker);
  TModules(const TModules &) = delete;
  TModules &operator=(const TModules &) = delete;
  ~TModules();

  void SetCatalogue(const TConfiguration *catalogue) { FCatalogue = catalogue; }

  qsizetype Count() const { return qsizetype(FModules.size()); }
  // None outside the range.
  TModule *Items(qsizetype index) const;

  // Appends an empty module; the project has changed.
  TModule *AddModule();
  // The first module of exactly that name; -1 when none.
  qsizetype IndexOfModule(const QString &name) const;
  // A module named like the device with a header for every pin of every
  // block in order; none when the device is none or its module exists.
  TModule *AddModuleFromDevice(const TConfigDevice *device);
  void Clear();

private:
  const TConfiguration *FCatalogue;
  IChangeMarker *FMarker;
  std::vector<std::unique_ptr<TModule>> FModules;
};
