#pragma once

// The progress bars that the engine's repair and compaction move.
enum class BarraDeProgresso {
    Comum,          // repair of the common file (or of its template)
    PackComum,      // compaction of the common file
    Firma,          // repair of the company file
    PackFirma,      // compaction of the company file
    AProcessarJob2, // compaction of the company file while a new company is made
};
