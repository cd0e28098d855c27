#pragma once

class QHeaderView;

// The column titles of the program's grids read whole: a column set
// narrower than its title (in the face the grid paints it, bold while a
// row is selected, and the theme in use) is widened to it when its grid
// shows, when its columns change, when a hidden column is shown and when
// the font or the theme changes. One event filter on the application does
// it for every grid; installing it twice installs it once.
void InstalarTitulosInteiros();
// Takes the filter away again (the columns keep their widths).
void RetirarTitulosInteiros();

// Widens now the columns of `cabecalho` that are narrower than their title.
void AjustarTitulosInteiros(QHeaderView *cabecalho);
