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
    {"No time limit", "Sans limite", "Ohne Zeitlimit", "Sin l\u00edmite", "Senza limite", "Sem limite"},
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
    {"Lock every level again and start from level 1?",
     "Verrouiller \u00e0 nouveau tous les niveaux et recommencer au niveau 1\u00a0?",
     "Alle Level wieder sperren und bei Level 1 anfangen?", "\u00bfBloquear todos los niveles y empezar por el 1?",
     "Bloccare tutti i livelli e ripartire dal livello 1?", "Bloquear todos os n\u00edveis e come\u00e7ar do n\u00edvel 1?"},
    {"Yes, reset", "Oui, recommencer", "Ja, neu anfangen", "S\u00ed, empezar", "S\u00ec, ricomincia",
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
     "Das Spiel ist schon in einem anderen Fenster offen", "El juego ya est\u00e1 abierto en otra ventana",
     "Il gioco \u00e8 gi\u00e0 aperto in un'altra finestra", "O jogo j\u00e1 est\u00e1 aberto noutra janela"},
    {"Progress is not being kept", "La progression n'est pas enregistr\u00e9e", "Der Fortschritt wird nicht gespeichert",
     "El progreso no se est\u00e1 guardando", "I progressi non vengono salvati", "O progresso n\u00e3o est\u00e1 a ser guardado"},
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
    for (const auto& row : table)
        for (const char* cell : row)
            if (cell == nullptr || *cell == '\0') return false;
    return true;
}
static_assert(everyCellWritten(kTexts), "every text has a word in every language, and every Text a row");
static_assert(everyCellWritten(kDigits), "every language has its ten digit words");

void replaceAll(std::string& s, const std::string& mark, const std::string& with) {
    for (std::size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at + with.size()))
        s.replace(at, mark.size(), with);
}

}  // namespace

std::string textIn(Text id, LanguageValue language) {
    const auto row = static_cast<std::size_t>(id);
    if (row >= kTexts.size()) return {};
    return kTexts[row][languageRow(language)];
}

std::string text(Text id) { return textIn(id, shownLanguage()); }

std::string digitWord(int digit) {
    if (digit < 0 || digit > 9) return {};
    return kDigits[languageRow(shownLanguage())][static_cast<std::size_t>(digit)];
}

std::string textWith(Text id, const std::string& first, const std::string& second) {
    std::string s = text(id);
    replaceAll(s, "%1", first);
    replaceAll(s, "%2", second);
    return s;
}
