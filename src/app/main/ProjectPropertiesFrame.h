#pragma once
// The project's title, description, controller and stamps: the first page
// of the project properties and the properties page of the new-project
// wizard.

#include "app/GTForm.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TProjectPropertiesFrame : public TGTFrame {
  Q_OBJECT
public:
  static constexpr int MaxTitleLength = 8;

  explicit TProjectPropertiesFrame(QWidget *parent = nullptr);

  QLineEdit *FName() const { return FNameEdit; }
  QPlainTextEdit *FDescription() const { return FDescriptionEdit; }
  QLineEdit *FSeries() const { return FSeriesEdit; }
  QLineEdit *FExtensions() const { return FExtensionsEdit; }
  QLineEdit *FCreated() const { return FCreatedEdit; }
  QLineEdit *FChanged() const { return FChangedEdit; }

  // Every character other than an ASCII digit or letter becomes "_", one
  // for one (a title ends up in file and PLC names).
  static QString FilterTitle(const QString &title);
  // The field's colours and content by the title rules: highlighted while
  // empty, otherwise normal and filtered. Runs on every change of the title.
  void ApplyTitleFilter();
  // Highlighted: the title is missing.
  bool TitleHighlighted() const { return FHighlighted; }
  // Normal colours again (the wizard's properties page starts so).
  void ResetTitleColours();
  void HighlightTitle();
  void ClearFields();

private:
  QLineEdit *MakeField(const char *name, bool displayOnly);

  QLineEdit *FNameEdit;
  QPlainTextEdit *FDescriptionEdit;
  QLineEdit *FSeriesEdit;
  QLineEdit *FExtensionsEdit;
  QLineEdit *FCreatedEdit;
  QLineEdit *FChangedEdit;
  bool FHighlighted = false;
  bool FFiltering = false;
};
