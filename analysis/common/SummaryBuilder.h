#pragma once
// Builds a chunk's summary: its line, its JSON fields and its rows, part by part.
#include <cstdint>
#include <string>
#include <vector>

namespace sondrel {

struct TSummaryField {
    enum TKind {
        Number,      // Value
        String,      // Text: the bytes as the file holds them
        Decimal,     // Text: the digits ("10.000", "-23.00")
        Utf8,        // Text: text decoded to UTF-8
        Null,        // no value: a field the file marks unset
        TextList,    // Items: UTF-8 texts, in order
        RecordList,  // Records: one object of fields each
    } Kind = Number;
    std::string Name;  // as the JSON names it: "channels", "sample_rate", ...
    std::uint64_t Value = 0;
    std::string Text;
    std::vector<std::string> Items;
    std::vector<std::vector<TSummaryField>> Records;
};

struct TChunkSummary {
    std::string Text;  // "" for none; bytes from the file stand as they are
    std::vector<TSummaryField> Fields;
    // Rows under the chunk's own, one field each ("originator: Someone"), in UTF-8 or the
    // file's bytes: the map's text and the window's tree show them under the chunk.
    std::vector<std::string> Rows;
};

class TSummaryBuilder {
public:
    // A field shown on the line as text.
    TSummaryBuilder& Number(const char* name, std::uint64_t value, const std::string& text) {
        Field(name, value);
        return Part(text);
    }
    TSummaryBuilder& Field(const char* name, std::uint64_t value) {
        Add({TSummaryField::Number, name, value, {}, {}, {}});
        return *this;
    }
    TSummaryBuilder& Text(const char* name, std::string value) {
        Add({TSummaryField::String, name, 0, std::move(value), {}, {}});
        return *this;
    }
    TSummaryBuilder& Utf8(const char* name, std::string value) {
        Add({TSummaryField::Utf8, name, 0, std::move(value), {}, {}});
        return *this;
    }
    TSummaryBuilder& Decimal(const char* name, std::string digits) {
        Add({TSummaryField::Decimal, name, 0, std::move(digits), {}, {}});
        return *this;
    }
    TSummaryBuilder& Null(const char* name) {
        Add({TSummaryField::Null, name, 0, {}, {}, {}});
        return *this;
    }
    TSummaryBuilder& Texts(const char* name, std::vector<std::string> items) {
        Add({TSummaryField::TextList, name, 0, {}, std::move(items), {}});
        return *this;
    }
    TSummaryBuilder& Records(const char* name, std::vector<std::vector<TSummaryField>> records) {
        Add({TSummaryField::RecordList, name, 0, {}, {}, std::move(records)});
        return *this;
    }
    TSummaryBuilder& Part(const std::string& text) {
        if (text.empty()) return *this;
        if (!Summary_.Text.empty()) Summary_.Text += ", ";
        Summary_.Text += text;
        return *this;
    }
    // A row under the chunk: "label: value".
    TSummaryBuilder& Row(const std::string& label, const std::string& value) {
        Summary_.Rows.push_back(label + ": " + value);
        return *this;
    }
    TChunkSummary Take() { return std::move(Summary_); }

private:
    void Add(TSummaryField field) { Summary_.Fields.push_back(std::move(field)); }
    TChunkSummary Summary_;
};

// One record's fields, for Records.
class TRecordBuilder {
public:
    TRecordBuilder& Number(const char* name, std::uint64_t value) {
        Fields_.push_back({TSummaryField::Number, name, value, {}, {}, {}});
        return *this;
    }
    TRecordBuilder& Decimal(const char* name, std::string digits) {
        Fields_.push_back({TSummaryField::Decimal, name, 0, std::move(digits), {}, {}});
        return *this;
    }
    TRecordBuilder& Utf8(const char* name, std::string text) {
        Fields_.push_back({TSummaryField::Utf8, name, 0, std::move(text), {}, {}});
        return *this;
    }
    TRecordBuilder& Text(const char* name, std::string bytes) {
        Fields_.push_back({TSummaryField::String, name, 0, std::move(bytes), {}, {}});
        return *this;
    }
    std::vector<TSummaryField> Take() { return std::move(Fields_); }

private:
    std::vector<TSummaryField> Fields_;
};

}  // namespace sondrel
