#pragma once

#include <QColor>
#include <QImage>

#include <cstdlib>

#include <gtest/gtest.h>

// Two pictures of the same size with no channel (alpha included) apart by
// more than `steps` colour steps; 0 asks for the very same pixels.
inline ::testing::AssertionResult alikeWithin(const QImage &a, const QImage &b, int steps)
{
    if (a.size() != b.size() || a.isNull())
        return ::testing::AssertionFailure()
               << "sizes " << a.width() << "x" << a.height() << " and " << b.width() << "x" << b.height();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) > steps || std::abs(p.green() - q.green()) > steps ||
                std::abs(p.blue() - q.blue()) > steps || std::abs(p.alpha() - q.alpha()) > steps)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << ": " << p.name().toStdString()
                                                     << " against " << q.name().toStdString();
        }
    return ::testing::AssertionSuccess();
}

// Alike to the eye: no colour apart by more than one step. A picture
// painted once and laid over what is under it can land a step off the
// same picture painted in place, at its antialiased edges.
inline ::testing::AssertionResult alikeToOneStep(const QImage &a, const QImage &b)
{
    return alikeWithin(a, b, 1);
}
