// RaTuneValue: one named tuning value (an integer, a float or a text) of "Models\Sobeting.qiv",
// the binary file that tunes the camera, the outline, terrain transparency and billboard distances
// without a rebuild. One table per process maps each name (case-sensitive) to the value it owns;
// LoadTuneValues fills it when play starts, ClearTuneValues empties it, and everyone else only
// looks values up. The file is outside input: counts and lengths are checked against the bytes it
// holds, and a file that ends early loads nothing.
#pragma once

#include <cstddef>
#include <cstdint>

class RaTuneValue
{
  public:
    enum
    {
        TYPE_INT = 0,
        TYPE_FLOAT = 1,
        TYPE_TEXT = 2,
        MAX_LENGTH = 255 // of a name and of a text in the file
    };

    RaTuneValue();
    ~RaTuneValue();
    RaTuneValue(const RaTuneValue &) = delete;
    RaTuneValue &operator=(const RaTuneValue &) = delete;

    void SetValue(int32_t value);
    void SetValue(float value);
    // Keeps its own copy of the length bytes; a text held before is freed.
    void SetValue(const char *text, int32_t length);

    int32_t GetType() const;
    int32_t GetInt() const;
    float GetFloat() const;
    // Null unless the value is a text; a text of length 0 is "".
    const char *GetText() const;
    int32_t GetLength() const;

  private:
    void FreeText();

    int32_t m_nType;
    union {
        int32_t m_nValue;
        float m_fValue;
        char *m_pszText;
    };
    int32_t m_nLength; // of the text; 0 for numbers
};

// Empties the table and reads the file (a path of the system's); 1 when it loaded, 0 (table empty,
// logged) when it cannot be opened or read.
int LoadTuneValues(const char *path);
// The same from bytes in memory; name is the file's name for the log.
int LoadTuneValueBytes(const void *data, size_t size, const char *name);
// Null for a name the table lacks.
RaTuneValue *FindTuneValue(const char *name);
// An integer, or a float cut to an integer; 0 for a text or a null value.
int32_t GetTuneValueInt(const RaTuneValue *value);
// A float, or an integer as a float; 0 for a text or a null value.
float GetTuneValueFloat(const RaTuneValue *value);
void ClearTuneValues();
