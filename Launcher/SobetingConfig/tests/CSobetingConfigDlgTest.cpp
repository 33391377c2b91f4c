// The settings dialog, headless: loading and saving the options file, the values through the
// controls, the buttons and keys, the texture compression test and the catalogue's labels.
#include "SettingsDialogTestFixture.h"

#include "LauncherMessages.h"

#include "../../Common/tests/CatalogueBytes.h"

#include "TestSupport/DebugCapture.h"

#include <random>
#include <vector>

using namespace SettingsTest;

namespace
{
// Every option different from the defaults, each within what its control shows.
Options Chosen()
{
    // A load and save through the dialog gives these values back unchanged: 1024x768 is the one
    // resolution, 16 is in the colour depth list, and each slider value lies under its top, such
    // as 30 of 255 at index 15. Indexes 0 and 22 have no control, so their 7 and 9 show whether a
    // save carries such options along.
    return {7, 1024, 768, 1, 16, 0, 0, 1, 0, 3, 100, 2, 1, 0, 0, 30, 40, 0, 1, 0, 0, 0, 9, 0};
}
} // namespace

TEST_F(SettingsDialogTest, LoadTakesTheFileOrReplacesItByTheDefaults)
{
    const Options chosen = Chosen();
    struct Case
    {
        const char *name;
        bool present;
        std::string bytes;
        // Null also means that no box at all may appear.
        const char *box;      // the message box's text, null for none
        bool closes;          // the dialog closes at its start
        // The close box writes nothing, so whatever differs from the bytes put there was written
        // by the start itself.
        std::string expected; // the file after the start
    } cases[] = {
        {"missing", false, "", nullptr, false, FileBytes(20050810, kDefaults)},
        {"older version", true, FileBytes(20050809, chosen), "Invalid file - Sobeting.qcf", false,
         FileBytes(20050810, kDefaults)},
        {"newer version", true, FileBytes(20050811, chosen), "Invalid version!", true, FileBytes(20050811, chosen)},
        {"too short", true, FileBytes(20050810, chosen).substr(0, 99), "Invalid file - Sobeting.qcf", false,
         FileBytes(20050810, kDefaults)},
        {"no whole version", true, std::string("\x01\x02", 2), "Invalid file - Sobeting.qcf", false,
         FileBytes(20050810, kDefaults)},
        {"empty", true, "", "Invalid file - Sobeting.qcf", false, FileBytes(20050810, kDefaults)},
        {"whole", true, FileBytes(20050810, chosen), nullptr, false, FileBytes(20050810, chosen)},
        {"longer", true, FileBytes(20050810, chosen) + "tail", nullptr, false, FileBytes(20050810, chosen) + "tail"},
    };
    for (const Case &c : cases)
    {
        // The cases share one folder. Without this, "missing" would depend on its place in the
        // table.
        std::filesystem::remove(m_install.File("Sobeting.qcf"));
        if (c.present)
            WriteOptions(c.bytes);
        PlatformScriptedMessageBoxes boxes;
        DebugCapture log;
        TestDialog dialog;
        // The message is only posted here, inside OnInitDialog; the modal loop handles it once the
        // start is over. For the newer version this function is not called, and the dialog ends by
        // itself.
        dialog.m_onStart = [](TestDialog &d) { CloseBox(d.m_hWnd); };
        // Both ways out give IDCANCEL, so the result cannot tell them apart; m_started on the next
        // line does.
        EXPECT_EQ(IDCANCEL, Run(dialog)) << c.name;
        EXPECT_EQ(!c.closes, dialog.m_started) << c.name;
        const auto shown = boxes.Boxes();
        if (c.box)
        {
            ASSERT_EQ(1u, shown.size()) << c.name;
            EXPECT_EQ(c.box, shown[0].text) << c.name;
            // The low four bits of the type hold the set of buttons; an icon lies in higher bits
            // and is left out of the comparison.
            EXPECT_EQ(static_cast<UINT>(MB_OK), shown[0].type & 0xF) << c.name;
        }
        else
            EXPECT_TRUE(shown.empty()) << c.name;
        // For "longer" the tail must still be there: bytes after the first 100 are no error and do
        // not cause a rewrite.
        EXPECT_EQ(c.expected, OptionsFile()) << c.name;
    }
}

TEST_F(SettingsDialogTest, ValuesAreShownAsTheControlsAllowAndWrittenAsTheyHoldThem)
{
    Options read = kDefaults;
    read[0] = 7;    // not shown: kept
    read[1] = 1280; // the one resolution there is
    read[2] = 1024;
    read[4] = 32; // the second colour depth
    read[5] = 5;  // always 0
    read[13] = 0; // sound off: "Mute Sound" checked
    read[22] = 9; // not shown: kept
    read[18] = 1; // B type
    WriteOptions(FileBytes(20050810, read));
    TestDialog dialog;
    dialog.m_onStart = [](TestDialog &d) {
        HWND w = d.m_hWnd;
        char entry[32] = {};
        // The list is asked for the text of its selected entry, so the check holds whatever the
        // order of the depths.
        const LRESULT selected = SendDlgItemMessageA(w, CSobetingConfigDlg::IDC_COLORDEPTH, CB_GETCURSEL, 0, 0);
        SendDlgItemMessageA(w, CSobetingConfigDlg::IDC_COLORDEPTH, CB_GETLBTEXT, selected,
                            reinterpret_cast<LPARAM>(entry));
        EXPECT_STREQ("32", entry);
        // The file asks for 1280x1024, yet entry 0 is selected, as the list has no other. OK
        // therefore writes 1024x768 below.
        EXPECT_EQ(0, SendDlgItemMessageA(w, CSobetingConfigDlg::IDC_RESOLUTION, CB_GETCURSEL, 0, 0));
        EXPECT_TRUE(Checked(w, CSobetingConfigDlg::IDC_MUTESOUND));
        EXPECT_FALSE(Checked(w, CSobetingConfigDlg::IDC_MUTEBGM));
        // 1041 is the second button of the radio group that starts at IDC_INPUTMETHOD (1040);
        // option 18 holds the chosen button's place in the group, counted from 0.
        EXPECT_TRUE(Checked(w, 1041));
        // The player cannot change this box, so option 3 comes back as it was read.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, CSobetingConfigDlg::IDC_FULLSCREEN)));
        // The player picks "16", unmutes the sound and picks A type.
        SendDlgItemMessageA(w, CSobetingConfigDlg::IDC_COLORDEPTH, CB_SETCURSEL, 0, 0);
        // The selection above is sent and takes effect at once, while the clicks are posted and
        // run in this order after the start. IDOK has to come last, because it takes the values
        // from the controls and ends the dialog.
        Click(w, CSobetingConfigDlg::IDC_MUTESOUND);
        Click(w, 1040);
        Click(w, IDOK);
    };
    EXPECT_EQ(IDOK, Run(dialog));
    // Starting from what was read, only the options that the player or the controls change are
    // replaced. Indexes 0 and 22 thus stay 7 and 9.
    Options expected = read;
    expected[1] = 1024;
    expected[2] = 768;
    expected[4] = 16;
    expected[5] = 0;
    expected[13] = 1;
    expected[18] = 0;
    EXPECT_EQ(expected, OptionsOf(OptionsFile()));
}

TEST_F(SettingsDialogTest, CancelWritesBackTheValuesReadAtTheStart)
{
    const Options chosen = Chosen();
    WriteOptions(FileBytes(20050810, chosen));
    TestDialog dialog;
    dialog.m_onStart = [](TestDialog &d) {
        HWND w = d.m_hWnd;
        for (int slider : {CSobetingConfigDlg::IDC_SOUNDVOLUME, CSobetingConfigDlg::IDC_BGMVOLUME,
                           CSobetingConfigDlg::IDC_SHADOW, CSobetingConfigDlg::IDC_GLOW})
            Key(w, slider, VK_RIGHT);
        Click(w, CSobetingConfigDlg::IDC_OUTLINE);
        Click(w, CSobetingConfigDlg::IDC_CANCEL);
    };
    Run(dialog);
    // Had Cancel written what the controls hold, index 15 would be above 30 here, since the right
    // arrow key raises a slider.
    EXPECT_EQ(chosen, OptionsOf(OptionsFile()));
    // The sliders had moved: the dialog held other values before Cancel put the read ones back.
    EXPECT_EQ(chosen[15], dialog.GetOptions()[15]);
}

TEST_F(SettingsDialogTest, CloseBoxWritesNothingAndEscOrEnterNeverClose)
{
    const Options chosen = Chosen();
    // The extra four bytes make any save visible, even one with equal values, because a save
    // leaves a file of exactly 100 bytes.
    const std::string bytes = FileBytes(20050810, chosen) + "kept";
    WriteOptions(bytes);
    TestDialog closed;
    closed.m_onStart = [](TestDialog &d) {
        Click(d.m_hWnd, CSobetingConfigDlg::IDC_OUTLINE);
        CloseBox(d.m_hWnd);
    };
    EXPECT_EQ(IDCANCEL, Run(closed));
    EXPECT_EQ(bytes, OptionsFile());

    // Enter on a slider and Esc anywhere: the dialog stays, and the change made after them is
    // saved by OK.
    TestDialog keys;
    keys.m_onStart = [](TestDialog &d) {
        HWND w = d.m_hWnd;
        Key(w, CSobetingConfigDlg::IDC_SHADOW, VK_RETURN);
        Key(w, CSobetingConfigDlg::IDC_SHOWNAMES, VK_ESCAPE);
        Key(w, IDOK, VK_ESCAPE);
        // This one goes to the dialog window itself, not to a control, so Enter is tried without a
        // control as its target.
        PostMessageA(w, WM_KEYDOWN, VK_RETURN, 0);
        Click(w, CSobetingConfigDlg::IDC_SHOWNAMES);
        Click(w, IDOK);
    };
    // IDOK alone proves little, as an Enter taken for the OK button would give it too. The proof
    // is option 17: it goes from 0 to 1 only if the dialog was still open for the click posted
    // after the keys.
    EXPECT_EQ(IDOK, Run(keys));
    Options expected = chosen;
    expected[17] = 1;
    EXPECT_EQ(expected, OptionsOf(OptionsFile()));
}

TEST_F(SettingsDialogTest, TextureCompressionIsTurnedOffWhereTheHardwareRefusesIt)
{
    struct Case
    {
        const char *name;
        // NoDxt5 still offers DXT1, so this case shows that one refused format is enough. With
        // NoDirect3D there is nobody to ask, and the option stays as the file has it.
        Compression compression;
        int32_t written;
        bool enabled;
    } cases[] = {
        {"offered", Compression::Offered, 1, true},
        {"DXT5 refused", Compression::NoDxt5, 0, false},
        {"no Direct3D 9", Compression::NoDirect3D, 1, true},
    };
    for (const Case &c : cases)
    {
        Options read = kDefaults;
        // The default is 0, with which a refusal could not be seen in the file.
        read[7] = 1;
        WriteOptions(FileBytes(20050810, read));
        TestDialog dialog;
        // This must be set before Run, because the dialog asks for its Direct3D object during its
        // start.
        dialog.m_compression = c.compression;
        bool enabled = false;
        bool checked = false;
        dialog.m_onStart = [&](TestDialog &d) {
            // The state is copied out here because the controls are gone when Run returns.
            enabled = IsWindowEnabled(GetDlgItem(d.m_hWnd, CSobetingConfigDlg::IDC_TEXTURECOMPRESSION));
            checked = Checked(d.m_hWnd, CSobetingConfigDlg::IDC_TEXTURECOMPRESSION);
            Click(d.m_hWnd, IDOK);
        };
        EXPECT_EQ(IDOK, Run(dialog)) << c.name;
        EXPECT_EQ(c.enabled, enabled) << c.name;
        // A refusal must clear the box as well as disable it; otherwise OK would write the 1 back.
        EXPECT_EQ(c.written == 1, checked) << c.name;
        EXPECT_EQ(c.written, OptionsOf(OptionsFile())[7]) << c.name;
    }
}

TEST_F(SettingsDialogTest, LabelsComeFromTheCatalogueOrStayTheTemplates)
{
    WriteOptions(FileBytes(20050810, kDefaults));
    // The texts come in the order of kSbSetupControlTexts, and both expected lists below must
    // follow that order.
    auto labels = [](HWND w) {
        std::vector<std::string> texts;
        for (const LauncherControlText &control : kSbSetupControlTexts)
            texts.push_back(Text(w, control.control));
        return texts;
    };
    std::vector<std::string> shown;
    std::string caption;
    // Both runs store into the same two variables, so each run has to be checked before the next
    // one starts.
    auto look = [&](TestDialog &d) {
        shown = labels(d.m_hWnd);
        caption = d.GetWindowText();
        CloseBox(d.m_hWnd);
    };

    // Without a catalogue: the template's texts, which are the English defaults.
    TestDialog plain;
    plain.m_onStart = look;
    Run(plain);
    // The vectors are compared whole, length included: a control added to the table needs its text
    // here, at the same place.
    const std::vector<std::string> english = {SBSETUP_OK_TEXT,
                                              SBSETUP_CANCEL_TEXT,
                                              SBSETUP_GRAPHIC_OPTION_TEXT,
                                              SBSETUP_RESOLUTION_TEXT,
                                              SBSETUP_FULL_SCREEN_TEXT,
                                              SBSETUP_COLOR_QUALITY_TEXT,
                                              SBSETUP_OUTLINE_TEXT,
                                              SBSETUP_GLOW_TEXT,
                                              SBSETUP_SHADOW_TEXT,
                                              SBSETUP_TEXTURE_DETAIL_TEXT,
                                              SBSETUP_TEXTURE_COMPRESSION_TEXT,
                                              SBSETUP_VISIBILITY_RANGE_TEXT,
                                              SBSETUP_CHARACTER_RANGE_TEXT,
                                              SBSETUP_SOUND_OPTION_TEXT,
                                              SBSETUP_SOUND_VOLUME_TEXT,
                                              SBSETUP_MUTE_SOUND_TEXT,
                                              SBSETUP_BGM_VOLUME_TEXT,
                                              SBSETUP_MUTE_BGM_TEXT,
                                              SBSETUP_GAME_OPTION_TEXT,
                                              SBSETUP_SHOW_NAMES_TEXT,
                                              SBSETUP_AUTO_CAMERA_TEXT,
                                              SBSETUP_SHOW_HELP_TEXT,
                                              SBSETUP_ALWAYS_SHOW_GUIDE_TEXT,
                                              SBSETUP_ALLOW_INVITATION_TEXT,
                                              SBSETUP_INPUT_METHOD_TEXT,
                                              SBSETUP_A_TYPE_TEXT,
                                              SBSETUP_B_TYPE_TEXT};
    EXPECT_EQ(english, shown);
    EXPECT_EQ(SBSETUP_CAPTION_TEXT, caption);

    // With one: its texts for every id it holds (escapes as typed, trailing blanks gone); the
    // controls whose ids it lacks keep the template's.
    std::vector<CatalogueBytes::Record> records;
    std::vector<std::string> expected;
    for (const LauncherControlText &control : kSbSetupControlTexts)
    {
        // This id is left out of the catalogue on purpose, to be the one control that must keep
        // its template text.
        if (control.id == SBSETUP_MUTE_BGM)
        {
            expected.push_back(SBSETUP_MUTE_BGM_TEXT);
            continue;
        }
        // This is a backslash and the letter n, two characters and not a line break. For an id of
        // 7 the record is "L7\n" in that typed form plus two blanks, and the control must show it
        // without the blanks.
        const std::string text = "L" + std::to_string(control.id) + "\\n";
        records.push_back({control.id, std::u16string(text.begin(), text.end()) + u"  "});
        expected.push_back(text);
    }
    // The caption has no entry in the control table, so its record is added and its text checked
    // separately.
    records.push_back({SBSETUP_CAPTION, u"\uC124\uC815"}); // "설정"
    m_install.Write("SbSetup.clt", CatalogueBytes::File(records));
    TestDialog translated;
    translated.m_onStart = look;
    Run(translated);
    EXPECT_EQ(expected, shown);
    // The catalogue holds UTF-16 and the window gives bytes: each of the two syllables becomes a
    // pair, U+C124 being BC B3 and U+C815 being C1 A4.
    EXPECT_EQ("\xBC\xB3\xC1\xA4", caption); // "설정" in code page 949
}

TEST_F(SettingsDialogTest, MessageBoxesTakeTheCataloguesTexts)
{
    m_install.Write("SbSetup.clt", CatalogueBytes::File({{SBSETUP_OLDER_VERSION, u"Old options file"}}));
    WriteOptions(FileBytes(20050801, kDefaults));
    PlatformScriptedMessageBoxes boxes;
    TestDialog dialog;
    dialog.m_onStart = [](TestDialog &d) { CloseBox(d.m_hWnd); };
    Run(dialog);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("Old options file", boxes.Boxes()[0].text);
    // The title is the application's name; only the text is taken from the catalogue.
    EXPECT_EQ(m_app.m_pszAppName, boxes.Boxes()[0].caption);
}

TEST_F(SettingsDialogTest, SaveThatCannotWriteIsLoggedAndShownAndTheDialogStillCloses)
{
    // A folder in the file's place: it can be opened for reading (nothing comes) but not written.
    std::filesystem::create_directory(m_install.File("Sobeting.qcf"));
    PlatformScriptedMessageBoxes boxes;
    DebugCapture log;
    TestDialog dialog;
    dialog.m_onStart = [](TestDialog &d) { Click(d.m_hWnd, IDOK); };
    // A failed save does not keep the dialog open: the result is IDOK as after a good one.
    EXPECT_EQ(IDOK, Run(dialog));
    const auto shown = boxes.Boxes();
    // The short file's box, the failed save of the defaults, and OK's failed save.
    ASSERT_EQ(3u, shown.size());
    EXPECT_EQ("Invalid file - Sobeting.qcf", shown[0].text);
    EXPECT_EQ("Cannot write Sobeting.qcf: the options were not saved.", shown[1].text);
    EXPECT_EQ(shown[1].text, shown[2].text);
    EXPECT_NE(std::string::npos, log.Text().find("SaveOptions: cannot write \"Sobeting.qcf\""));
}

TEST_F(SettingsDialogTest, RandomOptionFilesAreShownAsTheControlsAllow)
{
    // The seed is fixed and the standard defines this generator's output, so a failing round can
    // be run again with the same values.
    std::mt19937 random(129);
    for (int round = 0; round < 40; ++round)
    {
        Options read;
        // Even rounds keep these full 32-bit values, which mostly test the limits. Odd rounds
        // replace them by -20 to 279, which reaches past both ends of the widest slider, 0 to 255.
        for (int32_t &value : read)
            value = static_cast<int32_t>(random());
        // Small values too, near the controls' ranges.
        if (round % 2)
            for (int32_t &value : read)
                value = static_cast<int32_t>(random() % 300) - 20;
        WriteOptions(FileBytes(20050810, read));
        PlatformScriptedMessageBoxes boxes;
        TestDialog dialog;
        dialog.m_onStart = [](TestDialog &d) { Click(d.m_hWnd, IDOK); };
        ASSERT_EQ(IDOK, Run(dialog)) << round;
        // Only the version and the length can make a file invalid; option values out of range are
        // accepted without a box.
        EXPECT_TRUE(boxes.Boxes().empty()) << round;
        const Options written = OptionsOf(OptionsFile());
        EXPECT_EQ(read[0], written[0]) << round;
        EXPECT_EQ(read[22], written[22]) << round;
        EXPECT_EQ(1024, written[1]);
        EXPECT_EQ(768, written[2]);
        EXPECT_EQ(0, written[5]);
        EXPECT_TRUE(written[4] == 16 || written[4] == 32) << round;
        // Only exactly 32 selects the second depth; 31, 0 or a negative value all give 16.
        EXPECT_EQ(read[4] == 32 ? 32 : 16, written[4]) << round;
        // Each pair is an option's index and its slider's top; the bottom is 0. A read value of
        // 279 becomes 255 at index 15 but 4 at index 9, and -20 becomes 0.
        const std::pair<int, int> sliders[] = {{6, 1}, {9, 4}, {10, 255}, {11, 4}, {12, 4}, {15, 255}, {16, 255}};
        for (const auto &[index, high] : sliders)
            EXPECT_EQ(std::clamp(read[index], 0, high), written[index]) << round << " index " << index;
        // Any value but 0 checks the box, so -20 is written as 1. Index 7 belongs here only
        // because TestDialog offers both compressed formats unless told otherwise.
        for (int index : {3, 7, 8, 17, 19, 20, 21, 23})
            EXPECT_EQ(read[index] != 0 ? 1 : 0, written[index]) << round << " index " << index;
        // These two are stored the other way round from their boxes: 0 means muted and checks the
        // box, anything else leaves it clear and is written as 1.
        for (int index : {13, 14})
            EXPECT_EQ(read[index] == 0 ? 0 : 1, written[index]) << round << " index " << index;
        // The radio group holds 0 or 1; any other value leaves no button chosen.
        EXPECT_EQ(read[18] == 0 || read[18] == 1 ? read[18] : -1, written[18]) << round;
    }
    // Random versions: a newer one leaves the file alone, an older one gives the defaults.
    for (int round = 0; round < 10; ++round)
    {
        // The version is unsigned, so one with the top bit set counts as newer, not as negative
        // and older.
        const uint32_t version = static_cast<uint32_t>(random());
        Options read;
        for (int32_t &value : read)
            value = static_cast<int32_t>(random());
        const std::string bytes = FileBytes(version, read);
        WriteOptions(bytes);
        PlatformScriptedMessageBoxes boxes;
        TestDialog dialog;
        dialog.m_onStart = [](TestDialog &d) { Click(d.m_hWnd, IDOK); };
        // The result is not checked because it depends on the version: an older file lets the
        // dialog run until OK, a newer one closes it at the start.
        Run(dialog);
        EXPECT_EQ(1u, boxes.Boxes().size()) << version;
        if (version > 20050810)
        {
            EXPECT_EQ(bytes, OptionsFile()) << version;
        }
        else if (version < 20050810)
        {
            // OK has saved once more by now. The defaults come through unchanged because each of
            // them is a value its control can hold.
            EXPECT_EQ(kDefaults, OptionsOf(OptionsFile())) << version;
        }
    }
}
