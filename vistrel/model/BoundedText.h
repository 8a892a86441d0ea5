#pragma once
// A UTF-16 text of at most N characters held inside its record, so that records stay plain values.
// Longer texts are cut at N; nothing is ever written past the buffer. Document readers pass file text
// straight into these.
#include <QString>
#include <algorithm>
#include <cstring>

template <int N>
class BoundedText {
public:
  static constexpr int kMax = N;

  BoundedText() = default;
  BoundedText(const QString& s) { Set(s); }  // NOLINT: a text converts as the records take it

  void Set(const QString& s) {
    int len = std::min<int>(int(s.size()), N);
    // A cut never leaves half of a surrogate pair behind.
    if (len == N && s.size() > N && s.at(N - 1).isHighSurrogate()) --len;
    std::memcpy(m_buf, s.utf16(), size_t(len) * sizeof(char16_t));
    m_buf[len] = 0;
  }
  BoundedText& operator=(const QString& s) {
    Set(s);
    return *this;
  }
  void Clear() { m_buf[0] = 0; }

  QString Str() const { return QString::fromUtf16(m_buf, Length()); }
  operator QString() const { return Str(); }  // NOLINT
  bool IsEmpty() const { return m_buf[0] == 0; }
  int Length() const {
    int n = 0;
    while (n < N && m_buf[n]) ++n;
    return n;
  }
  const char16_t* Data() const { return m_buf; }

  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.Str() == b.Str(); }

private:
  char16_t m_buf[N + 1] = {};
};

using Text64 = BoundedText<64>;
