#pragma once

class FrequencyParameter;
class RangeParameter;
class InParameter;
class HFParameter;
class ListenModeParameter;

/** The processor's five parameter objects, for direct access (the editor reads through it).
    The pointers do not own the objects (the processor's parameter list does) and never
    change. Member order differs from the parameter index order. */
struct ParameterSet
{
    FrequencyParameter* frequencyParameter = nullptr;
    RangeParameter* rangeParameter = nullptr;
    InParameter* inParameter = nullptr;
    HFParameter* hfParameter = nullptr;
    ListenModeParameter* listenModeParameter = nullptr;
};
