#pragma once
// Temporary files of this program: its private folder for the temporary XML
// of a save, and the clean-up of what a killed copy left behind.
//
// Each running copy owns one private folder "tarvena-XXXXXX" under the
// system's temporary folder, holding a lock file for as long as the copy
// runs; the folder goes with the copy. A copy killed outright leaves the
// folder behind, with a lock that no running process holds any more.

#include <QString>

// The private folder, ending with the separator: created with its lock on
// first use, removed with its content when the program ends. Throws EErro
// ("Não foi possível criar uma pasta temporária.") when it cannot be created;
// the next call tries again.
QString PastaTemporariaCotacao();

// The name of the lock file inside each private folder.
QString NomeBloqueioPastaTemporaria();

// Removes the private folders, under the system's temporary folder, whose
// lock no running copy holds. A folder without a lock file (one being
// created, or not this program's) is left alone.
void RemoverPastasTemporariasAbandonadas();

// Removes, in pasta, the copies a save left behind when it was interrupted
// before the rename that publishes an answer: files named "COT-….vqz.XXXXXX"
// that nothing has written to for an hour (a save in progress writes to its
// copy all along).
void RemoverCopiasAbandonadas(const QString& pasta);
