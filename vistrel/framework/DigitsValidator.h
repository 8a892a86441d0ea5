#pragma once
// The digit boxes: edits that hold the digits 0 to 9 only (the "number" style), for number boxes and rates.
#include <QValidator>

#include "vistrel/framework/PasteEdit.h"

// Takes the digits 0 to 9 only. Written out rather than as a pattern: a box's text is checked whenever it
// is set, and a page sets hundreds on each read.
class CDigitsValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

// A digit box. A key that is no digit is refused with a sound; a pasted number is taken without the blanks
// and line ends around it (a copied line), and any other pasted text, or one longer than the box may
// hold, is refused whole with a sound.
class CDigitsEdit : public CPasteEdit {
  Q_OBJECT
 public:
  explicit CDigitsEdit(QWidget* parent = nullptr);

  // The number in a pasted text (blanks and line ends around it dropped); empty when it holds anything
  // else.
  static QString PastedDigits(const QString& text);

 protected:
  void Pasted(const QString& text) override;
};
