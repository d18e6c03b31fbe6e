// The string catalogue: reading PO files, finding a text and a text with
// numbers in it, and which language a locale asks for.
#include "engine/catalogue.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* kGood = R"(# a translator's comment
msgid ""
msgstr ""
"Language: es\n"
"Content-Type: text/plain; charset=UTF-8\n"

#: src/somewhere.cpp
msgid "Close"
msgstr "Cerrar"

msgid "Level {}: Save all the tuvi's!"
msgstr "Nivel {}: ¡salva a todos los tuvis!"

msgid "{} of {}"
msgstr "{} de {}"

msgid "A long text "
"on two lines"
msgstr "Un texto largo "
"en dos líneas"

msgid "Say \"hi\""
msgstr "Di \"hola\""

#, fuzzy
msgid "Help"
msgstr "Ayuda"

msgid "Not yet"
msgstr ""
)";

TEST(Catalogue, ReadsAPoFileAndTranslatesTextsAndTheirNumbers) {
  engine::Catalogue c;
  ASSERT_EQ(c.parse(kGood, "es.po"), std::nullopt);
  EXPECT_EQ(c.language(), "es");
  struct Case {
    const char* english;
    const char* shown;
  };
  const Case cases[] = {
      {"Close", "Cerrar"},
      {"Level 7: Save all the tuvi's!", "Nivel 7: ¡salva a todos los tuvis!"},
      {"Level 100: Save all the tuvi's!", "Nivel 100: ¡salva a todos los tuvis!"},
      {"3 of 12", "3 de 12"},
      {"A long text on two lines", "Un texto largo en dos líneas"},
      {"Say \"hi\"", "Di \"hola\""},
      {"Help", "Help"},          // fuzzy: not trusted yet
      {"Not yet", "Not yet"},    // untranslated
      {"Unknown 5", "Unknown 5"},
      {"", ""},
  };
  for (const Case& k : cases) EXPECT_EQ(c.translate(k.english), k.shown) << k.english;
  EXPECT_EQ(c.size(), 5u);
}

TEST(Catalogue, AnEmptyCatalogueIsEnglish) {
  engine::Catalogue c;
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(c.translate("Level 7: Save all the tuvi's!"), "Level 7: Save all the tuvi's!");
}

TEST(Catalogue, BadFilesAreRefusedWithTheLine) {
  struct Case {
    const char* what;
    std::string po;
    const char* where;
    const char* says;
  };
  const Case cases[] = {
      {"unquoted string", "msgid \"a\"\nmsgstr b\n", "f.po:2:", "double quotes"},
      {"quote not escaped", "msgid \"a\"b\"\nmsgstr \"c\"\n", "f.po:1:", "double quotes"},
      {"msgstr without msgid", "msgstr \"c\"\n", "f.po:1:", "must follow its msgid"},
      {"stray line", "msgid \"a\"\nmsgstr \"b\"\nhello\n", "f.po:3:", "expected msgctxt"},
      {"plural forms", "msgid \"a\"\nmsgid_plural \"as\"\n", "f.po:2:", "plural"},
      {"a number lost", "msgid \"Level {}\"\nmsgstr \"Nivel\"\n", "f.po:1:", "keep the 1 {}"},
      {"not UTF-8", "msgid \"a\"\nmsgstr \"\xe9t\xe9\"\n", "f.po:1:", "not UTF-8"},
  };
  for (const Case& k : cases) {
    engine::Catalogue c;
    const auto err = c.parse(k.po, "f.po");
    ASSERT_TRUE(err.has_value()) << k.what;
    EXPECT_EQ(err->rfind(k.where, 0), 0u) << k.what << ": " << *err;
    EXPECT_NE(err->find(k.says), std::string::npos) << k.what << ": " << *err;
  }
}

TEST(Catalogue, LanguageOfALocale) {
  struct Case {
    const char* locale;
    const char* language;
  };
  const Case cases[] = {
      {"es_ES.UTF-8", "es"}, {"es", "es"},      {"pt_BR", "pt"}, {"de_DE@euro", "de"},
      {"es-MX", "es"},       {"C", ""},         {"C.UTF-8", ""}, {"POSIX", ""},
      {"", ""},              {"e5_XX", ""},     {"EN_us", "en"},
  };
  for (const Case& k : cases) EXPECT_EQ(engine::language_of_locale(k.locale), k.language) << k.locale;
}

}  // namespace
