#pragma once
// A catalogue, a clock and a user for project tests, and a text picture of a
// tag tree so that two trees compare in one assertion.
#include "QtPrinters.h"
#include "ScriptedPrompts.h"
#include "catalogue/BuiltInDevice.h"
#include "catalogue/Configuration.h"
#include "model/Parameters.h"
#include "project/Project.h"
#include "tagstream/BelBinaryStreamData.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

// The built-in ZEMO4 and a made-up extension board "IPWM2" of two blocks.
// The board has a digital input on channel 25 and a frequency input pin
// whose address is that of digital input 27.
inline void AddTestExtension(TConfiguration &catalogue)
{
  TConfigDevice *device = catalogue.Devices().AddDevice();
  device->SetName(QStringLiteral("IPWM2"));
  struct TRow {
    const char *Block;
    int Pin;
    TConnectionType Type;
    int Channel;
    const char *Address;
  };
  const TRow rows[] = {
    {"X5", 1, ctPropValve, 4, "4"},
    {"X5", 2, ctDigitalInput, 25, "%IB3.1"},
    {"X6", 1, ctFrequencyInput, 3, "%IB3.3"},
    {"X6", 2, ctAnalogInput, 44, "%IW112.0"},
  };
  TConfigTerminalBlock *block = nullptr;
  for (const TRow &row : rows) {
    if (!block || block->Name() != QLatin1String(row.Block)) {
      block = device->AddTerminalBlock();
      block->SetName(QString::fromLatin1(row.Block));
    }
    TPinInfo *pin = block->AddPin();
    pin->SetPin(row.Pin);
    pin->SetConnectionType(row.Type);
    pin->SetChannel(row.Channel);
    pin->SetPLCAddress(QString::fromLatin1(row.Address));
  }
}

// A project with everything it works with, on a fixed clock and user.
struct TProjectFixture {
  QTemporaryDir Dir;
  TConfiguration Catalogue{Dir.filePath(QStringLiteral("no-such-config.qxc"))};
  TParameters Parameters;
  TScriptedPrompts Prompts;
  QDateTime Clock = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
  QString User = QStringLiteral("tester");
  QList<bool> SavedStates;
  std::unique_ptr<TProject> Project;

  TProjectFixture()
  {
    AddTestExtension(Catalogue);
    Project = MakeProject();
  }

  std::unique_ptr<TProject> MakeProject()
  {
    TProjectSetup setup;
    setup.Catalogue = &Catalogue;
    setup.Parameters = &Parameters;
    setup.Prompts = &Prompts;
    setup.UserName = [this] { return User; };
    setup.Now = [this] { return Clock; };
    auto project = std::make_unique<TProject>(setup);
    QObject::connect(project.get(), &TProject::SavedChanged, [this](bool saved) { SavedStates << saved; });
    return project;
  }

  QString File(const QString &name) const { return Dir.filePath(name); }

  // A ZEMO4 project with the test board.
  void MakeZemo4WithBoard()
  {
    TZEMOInfo info;
    info.SetSeries(QStringLiteral("ZEMO4"));
    info.SetExtensions(QStringLiteral("IPWM2"));
    Project->SetZEMO(info);
  }
};

// One line per tag and attribute: "Pin/ZEMO:WideString=ZEMO4".
inline void DescribeTag(const TBelBinaryTag &tag, const QString &path, QStringList &out)
{
  out << path + QLatin1Char('<') + tag.Name() + QLatin1Char('>');
  const QString here = path + tag.Name() + QLatin1Char('/');
  for (qsizetype i = 0; i < tag.Attributes().Count(); ++i) {
    const TBelBinaryAttribute *a = tag.Attributes().At(i);
    QString type = a->ClassName();
    type.remove(QStringLiteral("TBelBinary"));
    // The text form of a boolean follows the locale; the value does not.
    QString value = type == QLatin1String("Boolean")
                      ? QString::fromLatin1(tag.GetBoolean(a->Name(), false) ? "true" : "false")
                      : TBelBinaryTag::GetText(a);
    // Long values (the parameter record) by length and checksum, to keep failures readable.
    if (value.size() > 100)
      value = QStringLiteral("%1 chars, crc %2").arg(value.size()).arg(qChecksum(value.toUtf8()));
    out << here + a->Name() + QLatin1Char(':') + type + QLatin1Char('=') + value;
  }
  for (qsizetype i = 0; i < tag.ChildCount(); ++i)
    DescribeTag(*tag.Child(i), here, out);
}

inline QStringList DescribeTag(const TBelBinaryTag &tag)
{
  QStringList out;
  DescribeTag(tag, QString(), out);
  return out;
}

inline QStringList AttributeNames(const TBelBinaryTag &tag)
{
  QStringList names;
  for (qsizetype i = 0; i < tag.Attributes().Count(); ++i)
    names << tag.Attributes().At(i)->Name();
  return names;
}

inline QStringList ChildNames(const TBelBinaryTag &tag)
{
  QStringList names;
  for (qsizetype i = 0; i < tag.ChildCount(); ++i)
    names << tag.Child(i)->Name();
  return names;
}

// Writes a project file made by hand: header text, "Project" tag filled by fill.
template <class F> void WriteProjectFile(const QString &fileName, F fill,
                                         const QString &header = TProject::FileHeaderText)
{
  TBelBinaryStreamData stream;
  stream.SetHeaderText(header);
  fill(*stream.AddChild(QStringLiteral("Project")));
  stream.SaveToFile(fileName);
}
