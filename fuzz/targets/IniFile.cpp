// The order-keeping INI file: any file loads, what it holds writes back and reads back
// equal, and a value written is read back.

#include "FuzzSupport.h"

#include "IniFile.h"


namespace {

// Every section and key answers the same through the look-ups as in the line list.
void IniFileLookUps(const TIniFile &aIni)
{
    for (const QString &section : aIni.ReadSections()) {
        FUZZ_CHECK(aIni.SectionExists(section));
        const QStringList keys = aIni.ReadSection(section);
        const QStringList values = aIni.ReadSectionValues(section);
        FUZZ_CHECK_EQ(keys.size(), values.size());
        for (const QString &key : keys) {
            FUZZ_CHECK(aIni.ValueExists(section, key));
            (void)aIni.ReadInteger(section, key, 0);
            (void)aIni.ReadFloat(section, key, 0);
        }
    }
}

// Writing a value into the first section under a new key reads back as written.
void IniFileWriteRead(TIniFile &aIni)
{
    const QStringList sections = aIni.ReadSections();
    const QString section = sections.isEmpty() ? QStringLiteral("Fuzz") : sections.first();
    try {
        aIni.WriteString(section, QStringLiteral("FuzzKey"), QStringLiteral(" a = b "));
    } catch (const EIniFileException &) {
        return; // a section name that cannot be written as a header line is refused
    }
    FUZZ_CHECK_EQ(aIni.ReadString(section, QStringLiteral("FuzzKey"), QString()), QStringLiteral("a = b"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QString path = fuzz::WriteScratchFile(QStringLiteral("in.ini"), fuzz::Bytes(aData, aSize));
    TIniFile ini(path);
    FUZZ_CHECK(ini.LoadedOk());
    const QStringList lines = ini.GetStrings();

    // The lines parse to themselves.
    TIniFile copy;
    copy.SetStrings(lines);
    FUZZ_CHECK_EQ(copy.GetStrings(), lines);
    IniFileLookUps(ini);

    // Saved as the program saves it (loaded, then written in place) it reads back equal.
    const QString outPath = fuzz::WriteScratchFile(QStringLiteral("out.ini"), fuzz::Bytes(aData, aSize));
    TIniFile out(outPath);
    FUZZ_CHECK(out.UpdateFile());
    TIniFile reread(outPath);
    FUZZ_CHECK_EQ(reread.GetStrings(), lines);

    IniFileWriteRead(ini);
    return 0;
}
