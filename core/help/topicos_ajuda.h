#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The topics of the help file: each is the anchor of one section of
// System/Docs/PelkoSNC.html. A window opens its topic by this name; a
// test checks that every topic here, and every topic the code names, has
// its section in the installed file.
const QStringList &TopicosAjuda();

// The numbered help contexts that windows carry, each with the topic
// whose section covers it.
const std::vector<std::pair<int, QString>> &ContextosAjuda();
// The topic of a numbered context; empty when the number is unknown.
QString TopicoDoContexto(int contexto);
