#pragma once
// The recently used projects: newest first, as many as the settings allow,
// kept in the settings and shown in a menu whose entries open them again.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QMenu;
class TAppParams;

class TRecentFiles : public QObject {
  Q_OBJECT
public:
  using TOpenHandler = std::function<void(const QString &fileName)>;

  // Reads the stored list; files that are gone are dropped from it (and
  // from the settings).
  TRecentFiles(TAppParams &params, QMenu *menu, TOpenHandler open, QObject *parent = nullptr);

  QStringList Files() const { return FFiles; }
  // A name already listed keeps its place; a new one comes first and may
  // push the oldest out. Menu and settings follow.
  void Add(const QString &fileName);
  void Remove(const QString &fileName);
  // The capacity setting changed: the list keeps as many as it allows now.
  void CapacityChanged();

private:
  void Changed();
  void RebuildMenu();
  void Trim();

  TAppParams &FParams;
  QPointer<QMenu> FMenu;
  TOpenHandler FOpen;
  QStringList FFiles;
};
