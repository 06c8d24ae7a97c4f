#pragma once
// The main window's language bar: the language selector with the flags of
// the installed catalogues. Choosing a language switches the whole program
// at once (every open window translates itself again) and keeps the choice
// as the setting Language for the next start.

#include <QToolBar>

class TAppContext;
class TGTfraLanguage;

class TLanguageBar : public QToolBar {
  Q_OBJECT
public:
  TLanguageBar(TAppContext &app, QWidget *parent = nullptr);

  TGTfraLanguage *Selector() const { return FSelector; }

private:
  TAppContext &FApp;
  TGTfraLanguage *FSelector;
};
