#pragma once
// The line tokens of the resource text files (dialog templates, menus).
#include <QString>
#include <vector>

namespace vistrel::res::detail {

struct Token {
  QString text;
  bool quoted = false;
};

// Splits a line into words and quoted texts ("..." with \" \\ \n \t); a '#' outside a text starts a
// comment. False, with a message, on an unterminated text or an unknown escape.
bool Tokenize(const QString& line, std::vector<Token>& out, QString& error);

}  // namespace vistrel::res::detail
