#pragma once
// The parameter set as text through the controller's menu: the load ("222")
// collects the lines the controller prints, the save ("333") types the file
// line by line, each line released by the controller's "*", and then saves
// to EEPROM. Both take the line for themselves while they run.

#include "LinkJob.h"

#include <QStringList>

class TTextLoadJob : public TLinkJob {
  Q_OBJECT
public:
  // The file is written only after a complete transfer.
  TTextLoadJob(TCommunication &engine, const QString &fileName);

protected:
  void Run() override;
  void Input(const QByteArray &bytes) override;
  void LineLost() override;

private:
  void Listen();
  void End(bool complete);

  QString FFileName;
  QByteArray FLine;
  QStringList FLines;
  bool FTaken = false;
};

class TTextSaveJob : public TLinkJob {
  Q_OBJECT
public:
  TTextSaveJob(TCommunication &engine, const QString &fileName);

protected:
  void Run() override;
  void Input(const QByteArray &bytes) override;
  void LineLost() override;

private:
  void Type();
  void SendLine(const QString &line);
  void End(bool complete);

  QString FFileName;
  QStringList FFileLines;
  QByteArray FRecent;
  int FAcknowledged = 0;
  bool FTaken = false;
};
