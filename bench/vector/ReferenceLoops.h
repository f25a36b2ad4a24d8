#pragma once

// Plain loops the vector operations are measured against, compiled for this machine.

void referenceAdd(const float* a, const float* b, float* dst, int n);
void referenceMul(const float* a, const float* b, float* dst, int n);
void referenceMulConst(const float* src, float k, float* dst, int n);
void referenceMulConstInPlace(float k, float* v, int n);
void referenceDivConst(const float* src, float k, float* dst, int n);
