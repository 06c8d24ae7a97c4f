/*
 * Evaluates typed arithmetic for the calculator field with a small recursive-descent parser, then
 * formats the result with at most two decimals. TParser keeps one read position and moves it
 * forward through the levels expression, term, factor and number; any level that fails returns
 * nothing, and that failure passes up. Whole accepts the result only when all of the text was used
 * and the value is finite. For example, "2*(3+4)" gives 14.
 */
#include "CalcField.h"

#include <cmath>

namespace {
// expression := term { (+|-) term }; term := factor { (*|/) factor };
// factor := [+|-] (number | "(" expression ")")
class TParser {
public:
  explicit TParser(const QString &text) : FText(text) {}

  std::optional<double> Whole()
  {
    const std::optional<double> v = Expression();
    Blanks();
    // Leftover text makes the whole input fail, e.g. "3 4" or "2+3)". A non-finite result fails
    // too.
    if (!v || FPos != FText.size() || !std::isfinite(*v))
      return std::nullopt;
    return v;
  }

private:
  void Blanks()
  {
    while (FPos < FText.size() && FText.at(FPos).isSpace())
      ++FPos;
  }
  bool Take(QChar c)
  {
    Blanks();
    if (FPos < FText.size() && FText.at(FPos) == c) {
      ++FPos;
      return true;
    }
    return false;
  }
  std::optional<double> Expression()
  {
    std::optional<double> v = Term();
    while (v) {
      if (Take(QLatin1Char('+'))) {
        const auto r = Term();
        v = r ? std::optional<double>(*v + *r) : std::nullopt;
      } else if (Take(QLatin1Char('-'))) {
        const auto r = Term();
        v = r ? std::optional<double>(*v - *r) : std::nullopt;
      } else {
        break;
      }
    }
    return v;
  }
  std::optional<double> Term()
  {
    std::optional<double> v = Factor();
    while (v) {
      if (Take(QLatin1Char('*'))) {
        const auto r = Factor();
        v = r ? std::optional<double>(*v * *r) : std::nullopt;
      } else if (Take(QLatin1Char('/'))) {
        const auto r = Factor();
        // Dividing by zero gives nothing rather than infinity.
        v = r && *r != 0 ? std::optional<double>(*v / *r) : std::nullopt;
      } else {
        break;
      }
    }
    return v;
  }
  std::optional<double> Factor()
  {
    // Each unary sign or opening parenthesis goes one level deeper; more than 64 levels make the
    // parse fail.
    if (++FDepth > 64)
      return std::nullopt; // nesting no one types
    std::optional<double> v;
    // Signs can repeat, so "--3" is 3.
    if (Take(QLatin1Char('-'))) {
      const auto r = Factor();
      v = r ? std::optional<double>(-*r) : std::nullopt;
    } else if (Take(QLatin1Char('+'))) {
      v = Factor();
    } else if (Take(QLatin1Char('('))) {
      v = Expression();
      if (!Take(QLatin1Char(')')))
        v = std::nullopt;
    } else {
      v = Number();
    }
    --FDepth;
    return v;
  }
  std::optional<double> Number()
  {
    Blanks();
    const qsizetype start = FPos;
    while (FPos < FText.size() && (FText.at(FPos).isDigit() || FText.at(FPos) == QLatin1Char('.')
                                   || FText.at(FPos) == QLatin1Char(',')))
      ++FPos;
    QString digits = FText.mid(start, FPos - start);
    digits.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
  }

  QString FText;
  qsizetype FPos = 0;
  int FDepth = 0;
};
} // namespace

std::optional<double> EvaluateArithmetic(const QString &text) { return TParser(text).Whole(); }

QString CalcText(double value)
{
  // Rounds to hundredths first, then trims trailing zeros and any bare point. So 2.345 gives
  // "2.35", 1.5 gives "1.5" and 3 gives "3". A tiny negative such as -0.001 becomes "-0" after
  // trimming and is shown as "0".
  QString text = QString::number(std::round(value * 100.0) / 100.0, 'f', 2);
  while (text.endsWith(QLatin1Char('0')))
    text.chop(1);
  if (text.endsWith(QLatin1Char('.')))
    text.chop(1);
  return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

TCalcField::TCalcField(QWidget *parent) : QLineEdit(parent)
{
  connect(this, &QLineEdit::returnPressed, this, &TCalcField::Evaluate);
}

void TCalcField::Evaluate()
{
  // Text that is no valid expression stays as typed.
  if (const std::optional<double> v = EvaluateArithmetic(text()))
    setText(CalcText(*v));
}
