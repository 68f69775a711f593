/*
 * Defines EXPECT_THROW_MESSAGE, which records a gtest failure unless statement throws type and
 * that exception's Message() equals message.
 */
#pragma once
// Asserts both the exception's type and its exact message.
#include <gtest/gtest.h>

// do/while(false) makes the macro one statement; catch(...) turns any other exception into a
// failure instead of letting it leave the test.
#define EXPECT_THROW_MESSAGE(statement, type, message)                        \
    do {                                                                      \
        try {                                                                 \
            statement;                                                        \
            ADD_FAILURE() << #statement " did not throw";                     \
        } catch (const type& error_) {                                        \
            EXPECT_EQ(error_.Message(), message);                             \
        } catch (...) {                                                       \
            ADD_FAILURE() << #statement " threw something other than " #type; \
        }                                                                     \
    } while (false)
