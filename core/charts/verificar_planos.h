#pragma once

namespace db { class Database; }
namespace ui { class Progress; }

// Replaces every empty (NULL) balance column of the three charts by 0,
// moving `progress` one hundredth of the rows at a time. Runs inside the
// caller's transaction when there is one. Used once by the company-file
// structure upgrade.
void VerificarPlanos(db::Database &db, ui::Progress *progress);
