#include "vistrel/framework/DigitsValidator.h"

QValidator::State CDigitsValidator::validate(QString& input, int&) const {
  for (QChar c : std::as_const(input))
    if (c < u'0' || c > u'9') return Invalid;
  return Acceptable;
}

CDigitsEdit::CDigitsEdit(QWidget* parent) : CPasteEdit(parent) { setValidator(new CDigitsValidator(this)); }

QString CDigitsEdit::PastedDigits(const QString& text) {
  QString digits = text.trimmed();
  int pos = 0;
  if (digits.isEmpty() || CDigitsValidator().validate(digits, pos) != QValidator::Acceptable) return QString();
  return digits;
}

void CDigitsEdit::Pasted(const QString& pasted) {
  const QString digits = PastedDigits(pasted);
  // QLineEdit would cut a text past the limit at the limit; a number is taken whole or not at all.
  if (digits.isEmpty() || text().size() - selectedText().size() + digits.size() > maxLength()) {
    Refuse();
    return;
  }
  insert(digits);
}
