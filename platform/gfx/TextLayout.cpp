// DeviceFont::DrawText: lines, word breaks, alignment and clipping.
#include <algorithm>
#include <vector>

#include "platform/gfx/Fonts.h"

namespace Platform {

namespace {

// The text split at line feeds (carriage returns dropped); one line when the
// format asks for a single line.
std::vector<std::string> Paragraphs(const std::string& text, unsigned format) {
    // Starts with one empty line, so text without line feeds still yields one line and a trailing
    // line feed yields a last empty line.
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            if (format & DT_SINGLELINE)
                lines.back() += ' ';
            else
                lines.emplace_back();
            continue;
        }
        // A tab becomes one space and advances like one.
        lines.back() += c == '\t' ? ' ' : c;
    }
    return lines;
}

}  // namespace

int DeviceFont::Width(const std::string& line) {
    int width = 0;
    // Sums only the advances, so the width is where the pen ends; bearings and glyph bitmaps play
    // no part.
    for (char c : line) width += GetGlyph(static_cast<uint8_t>(c)).advance;
    return width;
}

int DeviceFont::DrawText(DeviceSprite* sprite, const char* text, int count, Rect* rect,
                         unsigned format, uint32_t colour) {
    if (!face || !text || !rect) return 0;
    // A negative count means the text runs to its terminating zero.
    std::string all = count < 0 ? std::string(text) : std::string(text, static_cast<size_t>(count));
    if (all.empty()) {
        // With DT_CALCRECT, empty text shrinks the rectangle to zero size at its top left corner.
        if (format & DT_CALCRECT) {
            rect->right = rect->left;
            rect->bottom = rect->top;
        }
        return 0;
    }

    const int boxWidth = rect->right - rect->left;
    std::vector<std::string> lines;
    for (const std::string& paragraph : Paragraphs(all, format)) {
        // Single-line text is never wrapped, even with DT_WORDBREAK set.
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            lines.push_back(paragraph);
            continue;
        }
        // Greedy breaks between words; a word wider than the box keeps a line of its own.
        std::string line;
        size_t start = 0;
        // Every space splits, so a run of spaces gives empty words that keep their spaces when
        // joined; the <= also takes the empty word after a trailing space.
        while (start <= paragraph.size()) {
            size_t end = paragraph.find(' ', start);
            if (end == std::string::npos) end = paragraph.size();
            std::string word = paragraph.substr(start, end - start);
            std::string longer = line.empty() ? word : line + " " + word;
            // Example: box 100, line "the" 30 wide, a 10-wide space and "quick" 50 wide give 90,
            // which fits, so the line grows; a word pushing past 100 starts the next line.
            if (line.empty() || Width(longer) <= boxWidth) {
                line = longer;
            } else {
                lines.push_back(line);
                line = word;
            }
            start = end + 1;
        }
        lines.push_back(line);
    }

    std::vector<int> widths;
    int widest = 0;
    for (const auto& line : lines) {
        widths.push_back(Width(line));
        widest = std::max(widest, widths.back());
    }
    const int lineHeight = LineHeight();
    const int height = static_cast<int>(lines.size()) * lineHeight;
    if (format & DT_CALCRECT) {
        // Keeps left and top, sets the size of the widest line by one lineHeight per line (three
        // lines of 16 give 48), and draws nothing.
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    if (!sprite) return 0;
    // Every glyph is in the picture now, so one texture serves the whole text.
    std::shared_ptr<DeviceTexture> texture = atlas.Texture(device);
    if (!texture) return 0;

    int y = rect->top;
    // DT_VCENTER wins over DT_BOTTOM, as DT_CENTER wins over DT_RIGHT below. Example: a box 100
    // high and text 48 high give y = top + 26.
    if (format & DT_VCENTER)
        y = rect->top + (rect->bottom - rect->top - height) / 2;
    else if (format & DT_BOTTOM)
        y = rect->bottom - height;
    const bool clip = !(format & DT_NOCLIP);
    for (size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (boxWidth - widths[i]) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - widths[i];
        // Glyphs hang from the baseline: bearingY raises the glyph's top above it and bearingX
        // shifts it from the pen.
        const int baseline = y + ascent;
        for (char c : lines[i]) {
            const Glyph& glyph = GetGlyph(static_cast<uint8_t>(c));
            Rect source = glyph.source;
            int left = x + glyph.bearingX;
            int top = baseline - glyph.bearingY;
            x += glyph.advance;
            // Glyphs with no pixels, such as spaces, only move the pen.
            if (source.right <= source.left) continue;
            if (clip) {
                const int right = left + source.right - source.left;
                const int bottom = top + source.bottom - source.top;
                // Each cut is how far the glyph reaches past one side of the box; it comes off the
                // source, and the screen position moves with it. Example: a 10-pixel glyph at left
                // -3 in a box starting at 0 loses 3 texels and is drawn at 0.
                const int cutLeft = std::max(0, rect->left - left);
                const int cutTop = std::max(0, rect->top - top);
                const int cutRight = std::max(0, right - rect->right);
                const int cutBottom = std::max(0, bottom - rect->bottom);
                source.left += cutLeft;
                source.top += cutTop;
                source.right -= cutRight;
                source.bottom -= cutBottom;
                if (source.right <= source.left || source.bottom <= source.top) continue;
                left += cutLeft;
                top += cutTop;
            }
            sprite->Draw(texture, source, static_cast<float>(left), static_cast<float>(top),
                         colour);
        }
    }
    return height;
}

}  // namespace Platform
