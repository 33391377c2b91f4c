/*
 * Decodes a TGA header into a layout and decides whether its kind of file can be read. A reader
 * calls TgaParseHeader first, and on None finds the pixels at pixelsAt and uses StoredRow and
 * StoredColumn to turn picture coordinates into places in the file.
 */
#include "Platform/Files/TgaLayout.h"

uint32_t TgaLayout::StoredRow(uint32_t fromTop) const
{
    // In a picture 4 rows high stored bottom up, row 0 from the top is stored row 3. fromTop must
    // be below height, or the unsigned subtraction wraps.
    return topOrigin ? fromTop : height - 1 - fromTop;
}

uint32_t TgaLayout::StoredColumn(uint32_t fromLeft) const
{
    return rightToLeft ? width - 1 - fromLeft : fromLeft;
}

TgaRefusal TgaParseHeader(const uint8_t *bytes, size_t length, TgaLayout &layout)
{
    // Clears what an earlier parse left, so a cut-off header leaves zeros.
    layout = TgaLayout();
    if (!bytes || length < TGA_HEADER_BYTES)
        return TgaRefusal::HeaderCutOff;
    layout.idLength = bytes[0];
    layout.imageType = bytes[2];
    // Low byte first: 0x40, 0x01 is 0x140, or 320.
    layout.width = uint32_t(bytes[12] | bytes[13] << 8);
    layout.height = uint32_t(bytes[14] | bytes[15] << 8);
    layout.bitsPerPixel = bytes[16];
    layout.rightToLeft = (bytes[17] & 0x10) != 0;
    layout.topOrigin = (bytes[17] & 0x20) != 0;
    // An image ID of 10 bytes puts the pixels at 28; whether the file reaches that far is not
    // checked here.
    layout.pixelsAt = uint32_t(TGA_HEADER_BYTES) + layout.idLength;
    switch (layout.imageType)
    {
    case 2:
        break;
    case 1:
    case 9:
        return TgaRefusal::ColourMapped;
    case 3:
    case 11:
        return TgaRefusal::Grey;
    case 10:
        return TgaRefusal::RunLength;
    default:
        return TgaRefusal::ImageType;
    }
    if (bytes[1] != 0)
        return TgaRefusal::ColourMap;
    if (layout.width == 0 || layout.height == 0)
        return TgaRefusal::Size;
    return TgaRefusal::None;
}

const char *TgaRefusalText(TgaRefusal refusal)
{
    switch (refusal)
    {
    case TgaRefusal::None:
        return "nothing refused";
    case TgaRefusal::HeaderCutOff:
        return "the header is cut off";
    case TgaRefusal::ColourMapped:
        return "colour-mapped files are not read";
    case TgaRefusal::Grey:
        return "grey files are not read";
    case TgaRefusal::RunLength:
        return "run-length compressed files are not read";
    case TgaRefusal::ImageType:
        return "only uncompressed true-colour files are read";
    case TgaRefusal::ColourMap:
        return "files with a colour map are not read";
    case TgaRefusal::Size:
        return "the size is out of range";
    }
    return "refused";
}
