// The walk of a record's members or elements. It drives the reader's cursor
// itself so that a duplicate key is refused before its value is read and each
// fault stands where the reader met it.
#include "json/record.h"

#include <string>
#include <vector>

namespace zunda::json {

namespace {

// Expects the cursor on the opening brace that read_record has peeked. At the top of the loop c
// holds the next unread character, which has to be the quote that starts a key.
Status read_object(Reader& r, const RecordShape& shape, const FieldReader& read_field) {
  // Runs parallel to shape.fields and serves two checks: a flag already set means a duplicate, and
  // a flag still clear at the end means a missing field.
  std::vector<bool> seen(shape.fields.size(), false);
  r.advance();  // {
  r.skip_whitespace();
  auto c = r.peek();
  if (!c) return r.fail_here("EOF while parsing an object");
  if (*c == '}') {
    r.advance();
  } else {
    for (;;) {
      if (*c != '"') return r.fail_at_next("key must be a string");
      auto key = r.string();
      if (!key) return std::move(key).take_error();
      // When no key matches, field ends equal to the number of fields, so it is a valid index only
      // while known is true.
      std::size_t field = 0;
      while (field < shape.fields.size() && shape.fields[field].key != *key) ++field;
      const bool known = field < shape.fields.size();
      if (known) {
        if (seen[field]) return r.fail_here("duplicate field `" + *key + "`");
        seen[field] = true;
      }
      r.skip_whitespace();
      c = r.peek();
      if (!c) return r.fail_here("EOF while parsing an object");
      if (*c != ':') return r.fail_at_next("expected `:`");
      r.advance();
      // An unknown key leaves no mark in seen, so its repetition is not refused here.
      if (auto v = known ? read_field(field, r) : r.skip_value(shape.unknown, 1); !v) return v;
      r.skip_whitespace();
      c = r.peek();
      if (!c) return r.fail_here("EOF while parsing an object");
      if (*c == '}') {
        r.advance();
        break;
      }
      if (*c != ',') return r.fail_at_next("expected `,` or `}`");
      r.advance();
      r.skip_whitespace();
      c = r.peek();
      if (!c) return r.fail_here("EOF while parsing a value");
      // Caught before the loop comes round, where the brace would otherwise be reported as a key
      // that is not a string.
      if (*c == '}') return r.fail_at_next("trailing comma");
    }
  }
  // The empty object comes through here too: `{}` passes when no field is required.
  for (std::size_t i = 0; i < shape.fields.size(); ++i)
    if (shape.fields[i].required && !seen[i])
      return r.fail_here("missing field `" + std::string(shape.fields[i].key) + "`");
  return ok_status();
}

// Matches elements to fields by position and does not consult required, so leaving out an optional
// field at the end still fails.
Status read_array(Reader& r, const RecordShape& shape, const FieldReader& read_field) {
  const std::size_t count = shape.fields.size();
  r.advance();  // [
  for (std::size_t i = 0; i < count; ++i) {
    r.skip_whitespace();
    auto c = r.peek();
    if (!c) return r.fail_here("EOF while parsing a list");
    // With three fields, `[1,2]` meets the bracket at i = 2 and reports length 2. The test stands
    // before the comma check so that a short array gets this message.
    if (*c == ']') {
      r.advance();
      return r.fail_here("invalid length " + std::to_string(i) + ", expected " + std::string(shape.name) + " with " +
                         std::to_string(count) + " elements");
    }
    if (i > 0) {
      if (*c != ',') return r.fail_at_next("expected `,` or `]`");
      r.advance();
      r.skip_whitespace();
      c = r.peek();
      // c may be empty here if the text ends after the comma; read_field then meets that end.
      if (c && *c == ']') return r.fail_at_next("trailing comma");
    }
    if (auto v = read_field(i, r); !v) return v;
  }
  r.skip_whitespace();
  auto c = r.peek();
  if (!c) return r.fail_here("EOF while parsing a list");
  if (*c == ']') {
    r.advance();
    return ok_status();
  }
  // Every field has been read by now, so a comma is a fault either way. With two fields, `[1,2,]`
  // is a trailing comma and `[1,2,3]` has trailing characters.
  if (*c != ',') return r.fail_at_next("expected `,` or `]`");
  r.advance();
  r.skip_whitespace();
  c = r.peek();
  if (c && *c == ']') return r.fail_at_next("trailing comma");
  return r.fail_at_next("trailing characters");
}

}  // namespace

Status read_record(std::string_view text, const RecordShape& shape, const FieldReader& read_field) {
  Reader r(text);
  r.skip_whitespace();
  const auto c = r.peek();
  Status read = ok_status();
  // c is an optional, and an empty one equals neither bracket, so a blank text goes to the last
  // branch.
  if (c == '{') {
    read = read_object(r, shape, read_field);
  } else if (c == '[') {
    read = read_array(r, shape, read_field);
  } else {
    // The whole value is read first, so a syntax fault inside it is reported ahead of the wrong
    // type.
    auto v = r.value();
    if (!v) return std::move(v).take_error();
    return r.fail_here("invalid type: " + describe(*v) + ", expected " + std::string(shape.name));
  }
  if (!read) return read;
  return r.finish();
}

}  // namespace zunda::json
