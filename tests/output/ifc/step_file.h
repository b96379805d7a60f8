// The test's own reader of ISO 10303-21 text: the header's records and the
// DATA section as entities of numbered attribute values.  It knows nothing
// of the writer: it tokenizes by the grammar (strings with doubled
// apostrophes and \X2\ / \X4\ escapes, enumerations, typed values, lists,
// $ and *), and refuses what does not fit, with the entity it stopped at.
#pragma once

#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kelvarn::testing::step {

// kind tells which of the other members hold something; the rest keep their defaults. Lists and
// typed values nest through items, so any depth of brackets becomes a tree of Values.
struct Value {
  enum class Kind { ref, number, string, enumeration, unset, derived, list, typed };
  Kind kind = Kind::unset;
  std::string text;  // number as written, decoded string (UTF-8), enumeration, type of a typed value
  int id = 0;        // of a reference
  std::vector<Value> items;  // of a list; the one value of a typed value

  // Looks through one typed wrapper: both 2.5 and IFCLENGTHMEASURE(2.5) give 2.5. The text is
  // converted on each call; a string, a list or an unset value throws.
  double number() const {
    const Value& v = kind == Kind::typed ? items.at(0) : *this;
    if (v.kind != Kind::number) throw std::runtime_error("not a number: " + v.text);
    return std::strtod(v.text.c_str(), nullptr);
  }
};

struct Entity {
  int id = 0;
  std::string type;
  std::vector<Value> args;
  // Attributes count from 0 in the order written, with $ and * keeping their places; an index past
  // the last throws std::out_of_range.
  const Value& at(std::size_t i) const { return args.at(i); }
};

struct File {
  std::vector<std::string> header;  // the records between HEADER; and ENDSEC; as written
  std::map<int, Entity> entities;

  const Entity& get(int id) const {
    const auto it = entities.find(id);
    if (it == entities.end()) throw std::runtime_error("no entity #" + std::to_string(id));
    return it->second;
  }
  // Goes by v.id without looking at the kind. A Value that is not a reference has id 0, so the
  // lookup throws unless the file numbers an entity 0.
  const Entity& get(const Value& v) const { return get(v.id); }
  // Matches the keyword exactly, case included, and returns ascending entity numbers, the order of
  // the map. The pointers lead into entities, so the File must outlive them.
  std::vector<const Entity*> of_type(const std::string& type) const {
    std::vector<const Entity*> out;
    for (const auto& [id, e] : entities)
      if (e.type == type) out.push_back(&e);
    return out;
  }
};

namespace detail {

// The lead byte carries the high bits and each following byte six more: 0xE9 becomes C3 A9, since
// 0xE9 >> 6 is 3 and 0xE9 & 0x3F is 0x29.
inline void append_utf8(std::string& out, unsigned cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// A recursive descent over one text with a single position p_: value() and arguments() call each
// other for nested lists. The text is held by reference and must outlive the parser.
class Parser {
 public:
  explicit Parser(const std::string& text) : s_(text) {}

  Value value() {
    skip();
    const char c = peek();
    Value v;
    if (c == '#') {
      ++p_;
      v.kind = Value::Kind::ref;
      v.id = integer();
    } else if (c == '$') {
      ++p_;
      v.kind = Value::Kind::unset;
    } else if (c == '*') {
      ++p_;
      v.kind = Value::Kind::derived;
    } else if (c == '\'') {
      v.kind = Value::Kind::string;
      v.text = string();
    } else if (c == '.') {
      ++p_;
      v.kind = Value::Kind::enumeration;
      while (peek() != '.') v.text += s_[p_++];
      ++p_;
    } else if (c == '(') {
      v.kind = Value::Kind::list;
      v.items = arguments();
    } else if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c))) {
      v.kind = Value::Kind::number;
      while (p_ < s_.size() && std::string_view("+-.0123456789E").find(s_[p_]) != std::string_view::npos)
        v.text += s_[p_++];
    } else if (std::isupper(static_cast<unsigned char>(c))) {
      v.kind = Value::Kind::typed;
      v.text = keyword();
      // arguments() reads the brackets of a typed value as if they were a list; the size check
      // then keeps the promise of one item that Value::number() relies on.
      const std::vector<Value> inner = arguments();
      if (inner.size() != 1) fail("a typed value of " + std::to_string(inner.size()) + " values");
      v.items = inner;
    } else {
      fail(std::string("unexpected '") + c + "'");
    }
    return v;
  }

  std::vector<Value> arguments() {
    expect('(');
    std::vector<Value> out;
    skip();
    // An empty list has to be caught here, because value() refuses ')'. For the same reason (1,)
    // fails: after a comma another value must follow.
    if (peek() == ')') {
      ++p_;
      return out;
    }
    for (;;) {
      out.push_back(value());
      skip();
      if (peek() == ',') {
        ++p_;
        continue;
      }
      expect(')');
      return out;
    }
  }

  // Skips no blanks first, and neither does integer(): the caller must already stand on the first
  // character.
  std::string keyword() {
    std::string k;
    while (p_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[p_])) || s_[p_] == '_')) k += s_[p_++];
    if (k.empty()) fail("a keyword expected");
    return k;
  }

  int integer() {
    std::string digits;
    while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) digits += s_[p_++];
    if (digits.empty()) fail("digits expected");
    return std::stoi(digits);
  }

  std::string string() {
    expect('\'');
    std::string out;
    for (;;) {
      if (p_ >= s_.size()) fail("unterminated string");
      const char c = s_[p_++];
      if (c == '\'') {
        // Two apostrophes in a row stand for one, a single one ends the string: 'it''s' gives
        // it's.
        if (peek() == '\'') {
          ++p_;
          out += '\'';
          continue;
        }
        return out;
      }
      if (c != '\\') {
        // Bytes from 0x80 up are refused whether char is signed or not: as negative values they
        // fall below 0x20, as positive ones they exceed 0x7E.
        if (c < 0x20 || c > 0x7E) fail("a character outside printable ASCII in a string");
        out += c;
        continue;
      }
      if (peek() == '\\') {
        ++p_;
        out += '\\';
      } else if (s_.compare(p_, 3, "X2\\") == 0 || s_.compare(p_, 3, "X4\\") == 0) {
        const int digits = s_[p_ + 1] == '2' ? 4 : 8;
        p_ += 3;
        while (s_.compare(p_, 4, "\\X0\\") != 0) {
          if (p_ + digits > s_.size()) fail("unterminated \\X escape");
          append_utf8(out, static_cast<unsigned>(std::stoul(s_.substr(p_, digits), nullptr, 16)));
          p_ += digits;
        }
        p_ += 4;
      } else {
        fail("an unknown escape in a string");
      }
    }
  }

  void skip() {
    while (p_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[p_]))) ++p_;
  }
  // Gives '\0' at the end of the text, so a test for an expected character fails there instead of
  // reading out of range.
  char peek() const { return p_ < s_.size() ? s_[p_] : '\0'; }
  void expect(char c) {
    skip();
    if (peek() != c) fail(std::string("'") + c + "' expected");
    ++p_;
  }
  bool at_end() {
    skip();
    return p_ >= s_.size();
  }
  // The offset counts from the start of the parsed text, which for parse() is the DATA section's
  // content, not the whole file.
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error(what + " at offset " + std::to_string(p_) + ": " + s_.substr(p_, 60));
  }

 private:
  const std::string& s_;
  std::size_t p_ = 0;
};

}  // namespace detail

// Reads the text; a std::runtime_error for anything out of the grammar, a
// repeated entity number, or a reference to an entity not in the file.
inline File parse(const std::string& text) {
  File file;
  const std::string head = "ISO-10303-21;\nHEADER;\n";
  if (text.compare(0, head.size(), head) != 0) throw std::runtime_error("no ISO-10303-21 header");
  const std::size_t data = text.find("\nDATA;\n");
  const std::size_t end = text.rfind("ENDSEC;\nEND-ISO-10303-21;\n");
  // 26 is the length of the closing text, so nothing may follow it. The line ends must be plain
  // \n, here and in the header.
  if (data == std::string::npos || end == std::string::npos || end + 26 != text.size() || end < data)
    throw std::runtime_error("no DATA section closed by ENDSEC; and END-ISO-10303-21;");
  std::size_t line_start = head.size();
  // data is the newline that ends the line before DATA;. The <= therefore collects that line too,
  // so an ENDSEC; standing there becomes the last header record.
  for (std::size_t nl; (nl = text.find('\n', line_start)) <= data; line_start = nl + 1)
    file.header.push_back(text.substr(line_start, nl - line_start));
  const std::string body = text.substr(data + 7, end - data - 7);
  detail::Parser p(body);
  std::vector<int> references;
  while (!p.at_end()) {
    p.expect('#');
    Entity e;
    e.id = p.integer();
    p.expect('=');
    // The keyword must follow '=' directly. An instance that opens with a bracket instead of a
    // type name is refused here.
    e.type = p.keyword();
    e.args = p.arguments();
    p.expect(';');
    if (!file.entities.emplace(e.id, e).second) throw std::runtime_error("entity #" + std::to_string(e.id) + " twice");
  }
  // Every reference resolves.
  const std::function<void(const Value&)> check = [&](const Value& v) {
    // Called only for its exception. The check waits until all entities are read, because a
    // reference may stand before the entity it names.
    if (v.kind == Value::Kind::ref) file.get(v.id);
    for (const Value& item : v.items) check(item);
  };
  for (const auto& [id, e] : file.entities)
    for (const Value& v : e.args) check(v);
  return file;
}

}  // namespace kelvarn::testing::step
