//  standard_streams.h
//  Standard input, output and error, and the files the driver writes, made
//  safe to use however the process was started.
#pragma once

// Called first thing in main, before anything opens a file or a connection.
// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, and lets a
// write to a reader that has gone, or one past the file-size limit, fail
// instead of ending the process. Does nothing where the platform has none of
// these hazards.
void prepareStandardStreams();
