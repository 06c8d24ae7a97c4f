#pragma once
// The main window's "Create Template": finds the PLC programming
// environment, writes its project with the program made from the open
// project's pins under the templates folder (asking before a program that
// differs is replaced), and opens the new project's folder in the file
// manager, or says where it is when none opens. The files are the PLC layer's; here are only
// the messages and the folder around them.

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class TMainContext;

class TPlcCommands : public QObject {
  Q_OBJECT
public:
  TPlcCommands(TMainContext &context, QObject *parent = nullptr);

  void CreateTemplate();

  // Where templates go; a folder under the user's documents unless set.
  QString BaseDirectory() const { return FBaseDirectory; }
  void SetBaseDirectory(const QString &folder) { FBaseDirectory = folder; }
  // How the folder is shown; QDesktopServices::openUrl unless replaced.
  void SetFolderOpener(std::function<bool(const QUrl &)> opener) { FOpenFolder = std::move(opener); }

private:
  // Asks with a message box whether the program file that differs from the
  // template is replaced.
  bool AskToReplace(const QString &programFile);

  TMainContext &FContext;
  QString FBaseDirectory;
  std::function<bool(const QUrl &)> FOpenFolder;
};
