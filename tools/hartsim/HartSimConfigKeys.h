#pragma once

class TObjectReader;
struct THartSimDevice;
struct THartSimEchoData;

// The keys of a device entry beyond the standard device and the maker's tables
// (HartSimConfig.h): the personality, the maker's echo data and the sub-command layer.
// Each reads from the reader of the object that holds its key and starts from what
// the device already has (a personality's defaults), so a key replaces only what it
// names; a problem fails the reader with its place.

// "personality": the row's defaults, handlers and status word rule applied to the
// device. Read first, so the entry's other keys override the defaults. An unknown name
// fails with the known names.
void ReadHartSimPersonality(TObjectReader &device, THartSimDevice &d);
// The object named after the device's personality, read by the row's state reader.
// Without a personality (or a row that reads no state) the object stays an unknown key.
void ReadHartSimPersonalityState(TObjectReader &device, THartSimDevice &d);

// "echo" of the maker object:
//   { "distanceUnit": 45, "selectedPeak": 1,
//     "echoes": [ { "distance": 1.5, "amplitude": 20 } ],
//     "maps": [ [ 100, 120, 4095 ],
//               { "length": 400, "floor": 100, "peaks": [ { "sample": 80, "height": 2000, "width": 12 } ] } ] }
// "echoes" replaces the echo list (at most 255). The maps are the four echo maps in
// order; each is a list of 12-bit samples or a generated shape: length samples at the
// floor, each peak a triangle of its height over it, falling to the floor width
// samples either side of its sample (peaks add up, at most 4095). A shape's
// "negative": [ { "from": 10, "to": 20 } ] sets bit 0 (the GL900's sign) of the samples
// in those ranges and clears it elsewhere. A listed map replaces that map only.
void ReadHartSimEcho(TObjectReader &maker, THartSimEchoData &echo);

// "subCommands" of a device entry: the device answers the sub-command layer of
// command 200 (THartSimSubCmd):
//   { "statusWord": 0, "enterCode": 1234, "saveCode": 5678,
//     "records": [ { "code": 10, "data": "00 01 02" } ],
//     "points": [ { "index": 0, "target": 1.5, "source": 1000 } ],
//     "parameters": [ { "number": 3, "value": 7 } ],
//     "faults": [ { "code": 6, "reversedCrc": true, "wrongCode": false, "longerDeclaredLength": 2,
//                   "errorWithData": false } ] }
// A record is the reply data of a read sub-code, of that read's length; a listed
// record, point, parameter or fault replaces that one only.
void ReadHartSimSubCommands(TObjectReader &device, THartSimDevice &d);
