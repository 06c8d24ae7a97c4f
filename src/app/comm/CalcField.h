#pragma once
// The communication window's "Calc" field: a free calculator for converting
// and adding up controller values by hand. It takes a number or an
// arithmetic expression (+ - * /, parentheses, decimal point or comma) and,
// on Enter, shows the result with at most two decimals ("0.##").

#include <QLineEdit>
#include <optional>

// The value of an expression; nothing when it is not one (or divides by zero).
std::optional<double> EvaluateArithmetic(const QString &text);
// A number as "0.##" shows it: at most two decimals, none that are zero.
QString CalcText(double value);

class TCalcField : public QLineEdit {
  Q_OBJECT
public:
  explicit TCalcField(QWidget *parent = nullptr);
  // Replaces an expression by its value; leaves what is no expression as it is.
  void Evaluate();
};
