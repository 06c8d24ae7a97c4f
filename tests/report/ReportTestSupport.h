#pragma once
// A small catalogue and project for the report and worksheet tests: the
// built-in controller (blocks X1 left top, X3 right top, X30 bottom right)
// and an extension board with a left-bottom block and a block on the top
// edge, which the housing drawing has no place for.
#include "catalogue/ConfigDevice.h"
#include "catalogue/Configuration.h"
#include "project/Project.h"
#include "report/PrintSystem.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

class TReportFixture {
public:
  TReportFixture()
    : Catalogue(Dir.filePath(QStringLiteral("none.qxc")))
  {
    TConfigDevice *board = Catalogue.Devices().AddDevice();
    board->SetName(QStringLiteral("EXT1"));
    AddBlock(*board, QStringLiteral("X5"), tbLeftBottom, tdBottomUp, 3, 40, QStringLiteral("%QB5."));
    AddBlock(*board, QStringLiteral("X9"), tbTopLeft, tdLeftRight, 2, 60, QStringLiteral("%IB9."));

    TProjectSetup setup;
    setup.Catalogue = &Catalogue;
    setup.UserName = [] { return QStringLiteral("tester"); };
    Project = std::make_unique<TProject>(setup);
    TZEMOInfo info;
    info.SetSeries(QStringLiteral("ZEMO4"));
    Project->SetZEMO(info);
    Project->Modules().AddModuleFromDevice(board);
    Project->SetName(QStringLiteral("Press line 7"));
    Project->SetDescription(QStringLiteral("Hydraulic press, left side"));
    // Names that say where they belong, so each can be looked for on its page.
    for (qsizetype m = 0; m < Project->Modules().Count(); ++m) {
      TModule &module = *Project->Modules().Items(m);
      for (qsizetype i = 0; i < module.Count(); ++i) {
        TConnectionHeader &header = *module.Items(i);
        if (i % 2 == 0)
          header.SetName(QStringLiteral("M%1 %2 n%3").arg(m + 1).arg(header.PinInfo().TerminalBlock()).arg(i));
      }
    }
  }

  TReportSetup Setup() const
  {
    TReportSetup setup;
    setup.Catalogue = &Catalogue;
    setup.Address1 = QStringLiteral("QUOR Vendral, Werkstrasse 4, 12345 Musterstadt");
    setup.Address2 = QStringLiteral("Tel. +49 123 4567-0, www.quor.example");
    setup.UserName = QStringLiteral("tester");
    setup.Today = QDate(2024, 3, 5);
    return setup;
  }

  QTemporaryDir Dir;
  TConfiguration Catalogue;
  std::unique_ptr<TProject> Project;

private:
  static void AddBlock(TConfigDevice &device, const QString &name, TTerminalBlockPos position,
                       TTerminalBlockDirection direction, int pins, int firstChannel, const QString &address)
  {
    TConfigTerminalBlock *block = device.AddTerminalBlock();
    block->SetName(name);
    block->SetPosition(position);
    block->SetDirection(direction);
    for (int i = 0; i < pins; ++i) {
      TPinInfo *pin = block->AddPin();
      pin->SetPin(i + 1);
      pin->SetConnectionType(ctDigitalOutput);
      pin->SetChannel(firstChannel + i);
      pin->SetPLCAddress(address + QString::number(i));
    }
  }
};

// Runs an external program; false when it is not installed or fails.
inline bool RunTool(const QString &program, const QStringList &args, QByteArray *out = nullptr, int timeoutMs = 60000)
{
  if (QStandardPaths::findExecutable(program).isEmpty())
    return false;
  QProcess process;
  process.start(program, args);
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished();
    return false;
  }
  if (out)
    *out = process.readAllStandardOutput();
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
