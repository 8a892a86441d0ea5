#pragma once
// A UTF-16 text of at most N characters. Longer texts are cut at N, or just before where a character
// would be parted, and a text ends at its first NUL, as the fixed buffers of the records it stands in
// for ended. Held as a shared string: most records carry no text at all, and a network's records are
// tens of thousands, so that a buffer of N characters in each would be most of a large document's
// memory.
#include <QString>
#include <algorithm>

#include "vistrel/framework/core/ValueMeaning.h"

template <int N>
class BoundedText {
public:
  static constexpr int kMax = N;

  BoundedText() = default;
  BoundedText(const QString& s) { Set(s); }  // NOLINT: a text converts as the records take it

  void Set(const QString& s) {
    const qsizetype len = Kept(s);
    // The string shared as it is when it is all taken and holds no spare room; a tight copy otherwise.
    if (len == s.size() && s.capacity() <= len + 8)
      m_text = s;
    else
      m_text = QString(s.constData(), len);
  }
  // Set(s) would leave the text as it is.
  bool Holds(const QString& s) const { return QStringView(s).left(Kept(s)) == m_text; }
  BoundedText& operator=(const QString& s) {
    Set(s);
    return *this;
  }
  void Clear() { m_text.clear(); }

  QString Str() const { return m_text; }
  operator QString() const { return m_text; }  // NOLINT
  bool IsEmpty() const { return m_text.isEmpty(); }
  int Length() const { return int(m_text.size()); }

  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.m_text == b.m_text; }

private:
  // How much of s is kept: at most N units, up to a NUL.
  static qsizetype Kept(const QString& s) {
    // A cut never parts a character: neither a surrogate pair nor a letter and its accents.
    const qsizetype len = TextCutLength(s, N);
    const qsizetype nul = QStringView(s).left(len).indexOf(QChar(0));
    return nul >= 0 ? nul : len;
  }

  QString m_text;
};

using Text64 = BoundedText<64>;
