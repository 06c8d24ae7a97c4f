#pragma once
// Example descriptions of the controller models and extension boards that
// the built-in ZEMO4 does not cover, so that every model and every
// combination of boards can be made into a project, viewed and tried
// against the simulated controller.
//
// They are not the maker's data: the pins follow the rules of the parameter
// model (channel ranges, PLC address forms, text indexes of the pin editor)
// and give every channel of a combination its own pin, but the terminal
// layout is invented. Each says so in its internal name; the maker's own
// catalogue file replaces them.

#include <QString>
#include <QStringList>

class TConfigDevices;

class TExampleCatalogue {
public:
  // Marks every example device in its internal name.
  static QString InternalName();

  // Device names of the models and boards added by AddTo, in the order added.
  static QStringList ModelNames();
  static QStringList BoardNames();
  // The series text the boards carry: a prefix of every model name, so that
  // the new-project wizard offers them for every model.
  static QString BoardSeries();

  // Appends the example models and boards (not the built-in ZEMO4).
  static void AddTo(TConfigDevices &devices);

  // The shipped catalogue: the built-in ZEMO4 followed by the examples.
  static void AddShipped(TConfigDevices &devices);
};
