#pragma once
// The project's properties: title and description (the frame the new-project
// wizard shows as well), the two files that tie the project to its PLC
// program, and a read-only overview of the project, the connected controller
// and the parameter set. Every showing reloads the fields from the project,
// so Cancel leaves nothing behind; the main window takes the results after
// "Apply".

#include "app/GTForm.h"

#include <functional>

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFileDialogService;
class TParameters;
class TProject;
class TProjectPropertiesFrame;
class TZEMOInfo;

class TProjectProperties : public TGTDialog {
  Q_OBJECT
public:
  // One line of the overview: the property's name and its value (a bool
  // shows as a check box).
  using TPropertyList = QList<QPair<QString, QVariant>>;

  TProjectProperties(TProject &project, TZEMOInfo &live, TParameters &parameters, TFileDialogService &dialogs,
                     QWidget *parent = nullptr);

  // Loads the fields from the project and shows the dialog (window modal,
  // without waiting for it).
  void Open();

  // Where the PLC environment's dump tool lies (with its separator), or
  // empty when the environment is not installed. Without it a chosen PCD
  // file gives no variables list.
  void SetToolsDirectory(std::function<QString()> toolsDirectory) { FToolsDirectory = std::move(toolsDirectory); }

  // The results, read after "Apply".
  QString ProjectName() const;
  QString ProjectDescription() const;
  QString PcdFileName() const;
  QString PceVarsFileName() const;

  // What the overview lists of each object.
  static TPropertyList ProjectProperties(const TProject &project);
  static TPropertyList ZEMOProperties(const TZEMOInfo &info);
  static TPropertyList ParameterProperties(const TParameters &parameters);

  TProjectPropertiesFrame *Content() const { return FContent; }
  QTabWidget *Pages() const { return FPages; }
  QLineEdit *FPcdFilenameEdit() const { return FPcdEdit; }
  QLineEdit *FPceVarsFilenameEdit() const { return FPceVarsEdit; }
  QToolButton *PcdBrowse() const { return FPcdBrowse; }
  QToolButton *PceVarsBrowse() const { return FPceVarsBrowse; }
  QTreeWidget *Inspector() const { return FInspector; }
  QTimer *Refresh() const { return FRefresh; }
  QPushButton *ApplyButton() const { return FApplyButton; }
  QPushButton *CancelButton() const { return FCancelButton; }

  // Fills the overview anew from the three objects.
  void RebuildOverview();
  // Puts the objects' present values into the overview's lines.
  void RefreshOverview();

protected:
  void hideEvent(QHideEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void Changed();
  void PageChanged();
  void ChoosePcd();
  void ChoosePceVars();
  QTreeWidgetItem *Category(const QString &title, const TPropertyList &properties);
  static void ShowValue(QTreeWidgetItem &item, const QVariant &value);

  TProject &FProject;
  TZEMOInfo &FLive;
  TParameters &FParameters;
  TFileDialogService &FDialogs;
  bool FFilling = false;

  QTabWidget *FPages;
  TProjectPropertiesFrame *FContent;
  QLineEdit *FPcdEdit;
  QToolButton *FPcdBrowse;
  QLineEdit *FPceVarsEdit;
  std::function<QString()> FToolsDirectory;
  QToolButton *FPceVarsBrowse;
  QTreeWidget *FInspector;
  QTimer *FRefresh;
  QPushButton *FApplyButton;
  QPushButton *FCancelButton;
};
