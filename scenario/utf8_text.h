#pragma once

// A cell's text as UTF-8 bytes in 16 bytes: up to 15 bytes in place, a
// longer text on the heap. A show of 64 scenes of 512 rows holds 165,000
// cells, most of them a short number; as wxString (48 bytes, four bytes per
// letter, a heap block for anything past three letters) they took three
// times the memory, and filling that memory was most of the time a large
// show needs to load.

#include <cstdint>
#include <string_view>

#include <wx/string.h>

class Utf8Text
{
public:
    Utf8Text() noexcept { SetInlineSize(0); }
    // Converting on purpose: a cell is assigned and read as a wxString.
    Utf8Text(const wxString& text);
    // As wxString(text) reads it.
    Utf8Text(const char* text) : Utf8Text(wxString(text)) { }
    Utf8Text(const wchar_t* text) : Utf8Text(wxString(text)) { }
    Utf8Text(const Utf8Text& other) : Utf8Text() { Assign(other.Bytes()); }
    Utf8Text(Utf8Text&& other) noexcept;
    ~Utf8Text() { Release(); }

    Utf8Text& operator=(const Utf8Text& other);
    Utf8Text& operator=(Utf8Text&& other) noexcept;

    // bytes must be valid UTF-8.
    static Utf8Text FromUtf8(std::string_view bytes);

    operator wxString() const;
    std::string_view Bytes() const;
    bool empty() const { return Bytes().empty(); }

    friend bool operator==(const Utf8Text& a, const Utf8Text& b) { return a.Bytes() == b.Bytes(); }
    friend bool operator!=(const Utf8Text& a, const Utf8Text& b) { return !(a == b); }

private:
    static constexpr std::size_t INLINE_BYTES = 15;
    // The last byte holds the length of a text in place, or this for one on
    // the heap, whose pointer and length then lie at the start.
    static constexpr unsigned char ON_HEAP = 0xFF;

    bool OnHeap() const { return static_cast<unsigned char>(storage[INLINE_BYTES]) == ON_HEAP; }
    void SetInlineSize(std::size_t size) { storage[INLINE_BYTES] = static_cast<char>(size); }
    void Assign(std::string_view bytes);
    void Release() noexcept;

    alignas(char*) char storage[INLINE_BYTES + 1];
};

static_assert(sizeof(Utf8Text) == 16, "a cell takes 16 bytes beside a long text");
