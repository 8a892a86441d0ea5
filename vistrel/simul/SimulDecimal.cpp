#include "vistrel/simul/SimulDecimal.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {
bool IsBlank(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
}  // namespace

bool ScanDouble(QStringView text, qsizetype& pos, double& value)
{
  qsizetype i = pos;
  while (i < text.size() && IsBlank(text[i])) ++i;
  // The candidate characters in Latin-1; from_chars takes the longest number among them and no '+'.
  std::string s;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  for (qsizetype k = i; k < text.size() && text[k].unicode() < 0x80 && !IsBlank(text[k]); ++k)
    s.push_back(static_cast<char>(text[k].unicode()));
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) return false;  // a second sign
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ptr == s.data()) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // As strtod: beyond the range gives infinity, below it zero.
    const char* e = static_cast<const char*>(std::memchr(s.data(), 'e', size_t(r.ptr - s.data())));
    if (!e) e = static_cast<const char*>(std::memchr(s.data(), 'E', size_t(r.ptr - s.data())));
    v = e && e[1] == '-' ? 0.0 : std::numeric_limits<double>::infinity();
  }
  value = negative ? -v : v;
  pos = i + qsizetype(r.ptr - s.data());
  return true;
}

int ScanDoubles(QStringView text, const char* pattern, double* values, int max)
{
  int count = 0;
  qsizetype pos = 0;
  for (const char* p = pattern; *p; ++p) {
    if (std::strncmp(p, "%lf", 3) == 0) {
      if (count >= max || !ScanDouble(text, pos, values[count])) break;
      ++count;
      p += 2;
    } else if (IsBlank(QChar(*p))) {
      while (pos < text.size() && IsBlank(text[pos])) ++pos;
    } else {
      if (pos >= text.size() || text[pos] != QChar(*p)) break;
      ++pos;
    }
  }
  return count;
}

unsigned ScanHex16(QStringView text)
{
  qsizetype i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  unsigned n = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    const int d = c >= u'0' && c <= u'9' ? c - u'0'
                  : c >= u'a' && c <= u'f' ? c - u'a' + 10
                  : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
    if (d < 0) break;
    n = (n << 4 | unsigned(d)) & 0xFFFFu;
  }
  return n;
}
