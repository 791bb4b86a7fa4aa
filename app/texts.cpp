/*
 * Turns a text's id, or a digit, into words in one of the table's languages. Both tables are
 * compile-time arrays: kTexts has one row for each Text and one cell for each language, kDigits
 * one row for each language and one cell for each digit. text, textWith and digitWord ask
 * shownLanguage at each call, while textIn takes the language from its caller; languageRow turns
 * that value into an index. Rows are matched to ids by position alone, so a new Text needs its row
 * at the same place in kTexts, and a new language needs a cell in every text row and a digit row.
 */
#include "app/texts.h"

#include <array>

#include "app/language.h"

namespace {

using Row = std::array<const char*, kLanguageCount>;  // in the order of the language table

// In the order of Text.
constexpr std::array<Row, static_cast<std::size_t>(Text::Text_Count)> kTexts{{
    {"Grown-ups", "Parents", "Eltern", "Padres", "Genitori", "Pais"},
    {"Grown-ups only!", "R\u00e9serv\u00e9 aux parents\u00a0!", "Nur f\u00fcr Eltern!", "\u00a1Solo para padres!",
     "Solo per i genitori!", "S\u00f3 para os pais!"},
    {"Tap these numbers in order:", "Touchez ces chiffres dans l'ordre\u00a0:",
     "Zahlen der Reihe nach antippen:", "Toca estos n\u00fameros en orden:", "Tocca questi numeri in ordine:",
     "Toque nos n\u00fameros por esta ordem:"},
    {"Not quite. Wait a moment...", "Pas tout \u00e0 fait. Un instant...", "Nicht ganz. Einen Moment...",
     "Casi. Espera un momento...", "Non proprio. Un attimo...", "N\u00e3o \u00e9 bem isso. Um momento..."},
    {"For grown-ups", "Pour les parents", "F\u00fcr Eltern", "Para los padres", "Per i genitori", "Para os pais"},
    {"Time", "Temps", "Zeit", "Tiempo", "Tempo", "Tempo"},
    {"Two minutes", "Deux minutes", "Zwei Minuten", "Dos minutos", "Due minuti", "Dois minutos"},
    {"No time limit", "Sans limite", "Ohne Limit", "Sin l\u00edmite", "Senza limite", "Sem limite"},
    {"Say the names", "Dire les noms", "Namen vorlesen", "Decir los nombres", "Pronuncia i nomi", "Dizer os nomes"},
    {"On", "Oui", "An", "S\u00ed", "S\u00ec", "Sim"},
    {"Off", "Non", "Aus", "No", "No", "N\u00e3o"},
    {"Music", "Musique", "Musik", "M\u00fasica", "Musica", "M\u00fasica"},
    {"Sounds", "Sons", "T\u00f6ne", "Sonidos", "Suoni", "Sons"},
    {"Language", "Langue", "Sprache", "Idioma", "Lingua", "Idioma"},
    {"Like the device", "Langue de l'appareil", "Ger\u00e4tesprache", "Idioma del dispositivo",
     "Lingua del dispositivo", "Idioma do aparelho"},
    {"Reset progress", "Tout recommencer", "Neu anfangen", "Empezar de cero", "Ricomincia",
     "Recome\u00e7ar"},
    // A level's word and its number stay on one line (a no-break space between).
    {"Lock every level again and start from level\u00a01?",
     "Verrouiller \u00e0 nouveau tous les niveaux et recommencer au niveau\u00a01\u00a0?",
     "Alle Level wieder sperren und bei Level\u00a01 anfangen?", "\u00bfBloquear todos los niveles y empezar por el\u00a01?",
     "Bloccare tutti i livelli e ripartire dal livello\u00a01?", "Bloquear todos os n\u00edveis e come\u00e7ar do n\u00edvel\u00a01?"},
    {"Yes, reset", "Recommencer", "Neu anfangen", "S\u00ed, empezar", "S\u00ec, ricomincia",
     "Sim, recome\u00e7ar"},
    {"Cancel", "Annuler", "Abbrechen", "Cancelar", "Annulla", "Cancelar"},
    {"Progress reset", "Retour au niveau 1", "Zur\u00fcck auf Level 1", "De vuelta al nivel 1",
     "Si riparte dal livello 1", "De volta ao n\u00edvel 1"},
    {"About", "\u00c0 propos", "Info", "Acerca de", "Info", "Sobre"},
    {"Back", "Retour", "Zur\u00fcck", "Volver", "Indietro", "Voltar"},
    {"Version %1", "Version %1", "Version %1", "Versi\u00f3n %1", "Versione %1", "Vers\u00e3o %1"},
    {"Licences", "Licences", "Lizenzen", "Licencias", "Licenze", "Licen\u00e7as"},
    {"Link copied \u2014 paste it to share!", "Lien copi\u00e9\u00a0: collez-le pour le partager\u00a0!",
     "Link kopiert \u2014 zum Teilen einf\u00fcgen!", "\u00a1Enlace copiado! P\u00e9galo para compartir.",
     "Link copiato: incollalo per condividere!", "Link copiado: cole-o para partilhar!"},
    {"The game is already open in another window", "Le jeu est d\u00e9j\u00e0 ouvert dans une autre fen\u00eatre",
     "Das Spiel ist schon anderswo offen", "El juego ya est\u00e1 abierto en otra ventana",
     "Il gioco \u00e8 gi\u00e0 aperto in un'altra finestra", "O jogo j\u00e1 est\u00e1 aberto noutra janela"},
    {"Progress is not being kept", "Progression non enregistr\u00e9e", "Der Spielstand wird nicht gespeichert",
     "El progreso no se est\u00e1 guardando", "I progressi non vengono salvati", "O progresso n\u00e3o est\u00e1 a ser guardado"},
    {"A looking game for young children: find the hidden things in thirty pictures, each followed by a "
     "jigsaw puzzle. The names can be said aloud in six languages.",
     "Un jeu d'observation pour les petits\u00a0: trouver les objets cach\u00e9s dans trente images, "
     "chacune suivie d'un puzzle. Les noms peuvent \u00eatre dits \u00e0 voix haute en six langues.",
     "Ein Suchspiel f\u00fcr kleine Kinder: versteckte Dinge in drei\u00dfig Bildern finden, nach "
     "jedem Bild ein Puzzle. Die Namen werden auf Wunsch in sechs Sprachen vorgelesen.",
     "Un juego de buscar para ni\u00f1os peque\u00f1os: encontrar las cosas escondidas en treinta "
     "dibujos, cada uno seguido de un puzle. Los nombres se pueden o\u00edr en seis idiomas.",
     "Un gioco di osservazione per i pi\u00f9 piccoli: trovare gli oggetti nascosti in trenta disegni, "
     "ognuno seguito da un puzzle. I nomi possono essere letti ad alta voce in sei lingue.",
     "Um jogo de procurar para os mais pequenos: encontrar as coisas escondidas em trinta imagens, "
     "cada uma seguida de um puzzle. Os nomes podem ser ditos em voz alta em seis l\u00ednguas."},
    {"The game sends nothing anywhere: progress stays on this device. It shows no adverts unless you "
     "ask for them.",
     "Le jeu n'envoie rien nulle part\u00a0: la progression reste sur cet appareil. Il n'affiche "
     "aucune publicit\u00e9, sauf si vous la demandez.",
     "Das Spiel sendet nichts: Der Fortschritt bleibt auf diesem Ger\u00e4t. Es zeigt keine Werbung, "
     "au\u00dfer Sie w\u00fcnschen es ausdr\u00fccklich.",
     "El juego no env\u00eda nada a ninguna parte: el progreso se queda en este dispositivo. No "
     "muestra anuncios, salvo que usted los pida.",
     "Il gioco non invia nulla: i progressi restano su questo dispositivo. Non mostra pubblicit\u00e0, "
     "a meno che non la chiediate voi.",
     "O jogo n\u00e3o envia nada para lado nenhum: o progresso fica neste aparelho. N\u00e3o mostra "
     "publicidade, a n\u00e3o ser que a pe\u00e7a."},
    {"Free to share: the code is under the zlib licence; the pictures, voices, music and lettering "
     "come from free packages and keep their own licences (public domain, GPL, OFL and others).",
     "Libre de partage\u00a0: le code est sous licence zlib\u00a0; les images, les voix, la musique et "
     "la police viennent de paquets libres et gardent leur licence (domaine public, GPL, OFL et "
     "d'autres).",
     "Frei weiterzugeben: Der Code steht unter der zlib-Lizenz; Bilder, Stimmen, Musik und Schrift "
     "stammen aus freien Paketen und behalten ihre Lizenzen (gemeinfrei, GPL, OFL und andere).",
     "Libre para compartir: el c\u00f3digo tiene licencia zlib; los dibujos, las voces, la m\u00fasica "
     "y la letra proceden de paquetes libres y conservan sus licencias (dominio p\u00fablico, GPL, OFL "
     "y otras).",
     "Libero da condividere: il codice \u00e8 sotto licenza zlib; disegni, voci, musica e caratteri "
     "vengono da pacchetti liberi e mantengono le loro licenze (pubblico dominio, GPL, OFL e altre).",
     "Livre para partilhar: o c\u00f3digo est\u00e1 sob a licen\u00e7a zlib; as imagens, as vozes, a "
     "m\u00fasica e o tipo de letra v\u00eam de pacotes livres e mant\u00eam as suas licen\u00e7as "
     "(dom\u00ednio p\u00fablico, GPL, OFL e outras)."},
    {"Credits", "Cr\u00e9dits", "Credits", "Cr\u00e9ditos", "Crediti", "Cr\u00e9ditos"},
}};

// Digit words 0..9 per language.
constexpr std::array<std::array<const char*, 10>, kLanguageCount> kDigits{{
    {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"},
    {"z\u00e9ro", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf"},
    {"null", "eins", "zwei", "drei", "vier", "f\u00fcnf", "sechs", "sieben", "acht", "neun"},
    {"cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve"},
    {"zero", "uno", "due", "tre", "quattro", "cinque", "sei", "sette", "otto", "nove"},
    {"zero", "um", "dois", "tr\u00eas", "quatro", "cinco", "seis", "sete", "oito", "nove"},
}};

// A row written with a cell too few leaves that cell empty (a null pointer, which would
// crash at run time); every table is checked whole when the game is compiled.
template <class Table>
constexpr bool everyCellWritten(const Table& table) {
    // Works for both tables, since each is an array of rows of C strings. The null test comes
    // first because the second test reads the first character, which a null pointer does not have.
    for (const auto& row : table)
        for (const char* cell : row)
            if (cell == nullptr || *cell == '\0') return false;
    return true;
}
// A row left out in the middle moves the later rows up by one and leaves the last one empty, which
// stops the build here. Two rows in the wrong order are not noticed, as all their cells are
// filled; only the order of Text tells them apart.
static_assert(everyCellWritten(kTexts), "every text has a word in every language, and every Text a row");
// The German word "null" for 0 is ordinary text and passes; only a missing or empty cell fails.
static_assert(everyCellWritten(kDigits), "every language has its ten digit words");

// Changes s in place. The mark must not be empty: find would match an empty mark at every position
// and the loop would not end. The callers below pass "%1" and "%2".
void replaceAll(std::string& s, const std::string& mark, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that itself contains the mark
    // is not replaced again and the loop comes to an end. In "Version %1" the mark is found at 8;
    // after "1.2" is put in, the search resumes at 11, the end of the string, and stops.
    for (std::size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at + with.size()))
        s.replace(at, mark.size(), with);
}

}  // namespace

// The caller names the language here, whatever the game is showing at the time. The two arguments
// are treated differently when out of range: an unknown id gives an empty string, an unknown
// language gives the English text.
std::string textIn(Text id, LanguageValue language) {
    const auto row = static_cast<std::size_t>(id);
    // Text_Count equals the number of rows, so it is turned away here too, along with anything
    // above it. Without this test the index below would read past the table.
    if (row >= kTexts.size()) return {};
    // Stored languages start at 1 and columns at 0, a step languageRow takes care of: French is 2
    // and reads column 1, so the row of "On" gives "Oui". Language_System is 0, outside the
    // table's range, and so reads the English column. The cell is copied into a new string, and it
    // cannot be null because the check on kTexts has ruled that out at compile time.
    return kTexts[row][languageRow(language)];
}

// The language is looked up at each call, so a change shows in the next text asked for. Strings
// handed out earlier keep their old language until their user asks again.
std::string text(Text id) { return textIn(id, shownLanguage()); }

// Gives the word for a single digit; the parental gate joins four of them into the line the
// grown-up reads.
std::string digitWord(int digit) {
    // Checked before the cast below, which would turn a negative digit into a huge index. 0 is a
    // valid digit with a word of its own, so an empty result means only that the digit was out of
    // range.
    if (digit < 0 || digit > 9) return {};
    // Here the language picks the row and the digit the cell, the other way round from kTexts.
    // With German shown, language 3 gives row 2, and digit 3 reads "drei".
    return kDigits[languageRow(shownLanguage())][static_cast<std::size_t>(digit)];
}

// Fills the marks of a text in the shown language: first goes in for each "%1", second for each
// "%2". A text without a mark comes back unchanged, and an unknown id stays empty. The marks let
// each language put the value where its own sentence needs it.
std::string textWith(Text id, const std::string& first, const std::string& second) {
    std::string s = text(id);
    replaceAll(s, "%1", first);
    // Runs over the result of the step above, so a "%2" inside first is replaced as well, while a
    // "%1" inside second stays as it is.
    replaceAll(s, "%2", second);
    return s;
}
