#pragma once
// The controller's text menu for people. Every byte on the line that is not
// part of a framed request ends up here as a keystroke. The menu screens are
// not drawn yet; the keys are kept so tests and a later menu can see them.

#include <QByteArray>
#include <QObject>

class TSimMenu : public QObject {
  Q_OBJECT
public:
  explicit TSimMenu(QObject *parent = nullptr);

  // Every key received so far (bounded: the oldest keys go first).
  QByteArray keys() const { return m_keys; }
  void clearKeys() { m_keys.clear(); }

public slots:
  virtual void keystrokes(const QByteArray &bytes);

signals:
  // Screen output of the menu, for the line.
  void output(const QByteArray &bytes);

private:
  QByteArray m_keys;
};
