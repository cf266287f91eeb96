// txc: makes a scrambled UI text file (".TXC") from its plain form (".TXR").
//   txc <input.TXR> <output.TXC>
// The bytes are scrambled exactly as the program unscrambles them when it loads the
// texts, with the seed of the UI text files.

#include "core/TextScrambler.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: txc <input.TXR> <output.TXC>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "txc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "txc: cannot read %s\n", argv[1]);
        return 1;
    }
    scrambler::scrambleBytes(bytes, scrambler::uiTextSeed);

    const std::string temp = std::string(argv[2]) + ".part";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out || std::rename(temp.c_str(), argv[2]) != 0) {
        std::remove(temp.c_str());
        std::fprintf(stderr, "txc: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
