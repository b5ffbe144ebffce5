/*
 * Builds a deterministic RTF document for the benchmarks. It writes a fixed header with font and
 * colour tables, then the requested paragraphs, each filled from a seeded linear congruential
 * generator that picks a formatting kind and a word. The seed is reset on every call, so the same
 * count always gives byte-identical output.
 */
#include "BigRtf.h"

#include <cstdint>

namespace {
const char *const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur",
                              "adipiscing", "elit", "sed", "do", "eiusmod", "tempor",
                              "incididunt", "ut", "labore", "et", "dolore", "magna",
                              "aliqua", "Ut", "enim", "ad", "minim", "veniam"};
const char *const kOn[] = {"\\b ", "\\i ", "\\ul ", "\\cf2 ", "\\fs28 ", "\\f1 ", "\\strike ",
                           "\\super ", "\\highlight3 ", "\\scaps "};
const char *const kOff[] = {"\\b0 ", "\\i0 ", "\\ulnone ", "\\cf0 ", "\\fs24 ", "\\f0 ",
                            "\\strike0 ", "\\nosupersub ", "\\highlight0 ", "\\scaps0 "};
}

namespace BigRtf {
QByteArray generate(int paragraphs)
{
    QByteArray out;
    // Casting before multiplying keeps a large count from overflowing int; 60,000 paragraphs
    // reserve 12,601,024 bytes.
    out.reserve(qsizetype(paragraphs) * 210 + 1024);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}"
           "{\\f1\\fswiss Arial;}{\\f2\\fmodern\\fcharset204 Courier New Cyr;}}\n"
           "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;\\red255\\green255\\blue0;}\n";
    uint32_t seed = 12345;
    auto next = [&seed] {
        // Returns bits 16 to 30 of the state, so 0 to 32767; the kind must still be drawn before
        // the word for the output to stay the same.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int p = 0; p < paragraphs; ++p) {
        out += "\\pard";
        switch (p % 5) {
        case 1: out += "\\qj\\li360"; break;
        case 2: out += "\\sb120\\sa120"; break;
        case 3: out += "\\qc"; break;
        default: break;
        }
        out += "\\plain ";
        int length = 0;
        // Each item adds 12 whatever it wrote, so every paragraph holds exactly 13 items: 0 to 144
        // pass and 156 stops.
        while (length < 150) {
            const int kind = next() % 16;
            const char *word = kWords[next() % std::size(kWords)];
            // Kinds 0 to 9 scope their formatting in a group, and kind 10 switches entry 0 on and
            // off explicitly. Kinds 11 to 13 write fixed escaped text and ignore the word, and 14
            // and 15 write it plain.
            if (kind < 10) {
                out += '{';
                out += kOn[kind];
                out += word;
                out += '}';
            } else if (kind == 10) {
                out += kOn[kind % 10];
                out += word;
                out += kOff[kind % 10];
            } else if (kind == 11) {
                out += "\\u1078\\'3f\\u1079\\'3f";
            } else if (kind == 12) {
                out += "caf\\'e9";
            } else if (kind == 13) {
                out += "{\\f2 \\'cf\\'f0\\'e8}";
            } else {
                out += word;
            }
            out += ' ';
            length += 12;
        }
        out += "\\par\n";
    }
    out += "}\n";
    return out;
}
}
